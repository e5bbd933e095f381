#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace platform {

class Download;
class QtDownload;

// Saves what the pages of a profile download into a folder, without asking, as browsers do: under
// the name the server suggests made safe (safeDownloadName), never over a file that is there.
// Downloads a page starts on its own are limited: the first is allowed, and those that follow are
// refused until the user clicks or types in a page again.
class DownloadManager final : public QObject {
    Q_OBJECT

public:
    DownloadManager(QWebEngineProfile *profile, QString folder, QObject *parent = nullptr);
    // Downloads still in progress are cancelled, leaving nothing behind.
    ~DownloadManager() override;

Q_SIGNALS:
    // Accepted or failed at once; the manager owns it.
    void started(platform::Download *download);
    // Downloads refused since the user's last click, counting this one.
    void automaticDownloadsRefused(int count);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onDownloadRequested(QWebEngineDownloadRequest *request);
    QString placeFor(const QString &suggestedName) const;
    bool isTaken(const QString &name) const;
    void add(QtDownload *download);

    QString m_folder;
    QList<QPointer<QtDownload>> m_downloads;
    int m_sinceUserInput = 0;
    int m_refusedInARow = 0;
};

} // namespace platform
