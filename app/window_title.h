#pragma once

#include <QString>

// The application's name, as the desktop entry gives it: the window's title while the page has none.
inline QString defaultWindowTitle() {
    return QStringLiteral(SERVICE_WINDOW_DISPLAY_NAME);
}

inline QString windowTitleFor(const QString &pageTitle) {
    return pageTitle.isEmpty() ? defaultWindowTitle() : pageTitle;
}
