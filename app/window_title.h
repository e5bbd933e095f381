#pragma once

#include <QString>

// The desktop entry's name: the window's title while the page has none.
inline QString defaultWindowTitle() {
    return QStringLiteral("Service Window");
}

inline QString windowTitleFor(const QString &pageTitle) {
    return pageTitle.isEmpty() ? defaultWindowTitle() : pageTitle;
}
