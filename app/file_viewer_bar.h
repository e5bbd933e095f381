#pragma once

#include <QFrame>

// Above the page while it shows a file (a PDF) rather than a web page: Back returns
// to the page the file was opened from.
class FileViewerBar final : public QFrame {
    Q_OBJECT

public:
    explicit FileViewerBar(QWidget *parent = nullptr);

Q_SIGNALS:
    void backPressed();
};
