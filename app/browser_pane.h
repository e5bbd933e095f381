#pragma once

#include <QWidget>

namespace platform {
class BrowserViewHandle;
}

// The page with what the window shows beside it: a Back bar above it while it shows a file rather
// than a web page, and the download bar below it. Beside rather than over the page, so that
// nothing of the page is hidden while they show.
class BrowserPane final : public QWidget {
    Q_OBJECT

public:
    BrowserPane(platform::BrowserViewHandle &handle, QWidget *browserView, QWidget *parent = nullptr);
};
