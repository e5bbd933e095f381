#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;

namespace platform {
class Download;
}

// One download in the download bar: its name, how far it got, and what the user can do with it:
// Cancel while it runs; Open and Show in folder once it is complete (programs are only shown in
// their folder, never run from here); why, when it failed. Screen readers are told when it completes
// or fails.
class DownloadRow final : public QFrame {
    Q_OBJECT

public:
    explicit DownloadRow(platform::Download *download, QWidget *parent = nullptr);

    bool isFinished() const;

private:
    void update();

    QPointer<platform::Download> m_download;
    QLabel *m_name;
    QLabel *m_status;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_open;
    QPushButton *m_showInFolder;
    bool m_endAnnounced = false;
};
