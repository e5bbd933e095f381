#pragma once

#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace platform {

class Download;
class PageInputWatcher;
class QtDownload;

// Saves what the pages of a profile download into a folder, without asking, as browsers do: under
// the name the server suggests made safe (safeDownloadName), never over a file that is there.
// Downloads a page starts on its own are limited: the first is allowed, and those that follow are
// refused until the user clicks in a page again. Each click (or Enter, Space, a touch) in a page whose
// clicks it counts (countClicksIn) allows one download that starts within a few seconds of it, so
// quick clicks on several links all count, and a page cannot save up clicks for a later storm.
class DownloadManager final : public QObject {
    Q_OBJECT

public:
    DownloadManager(QWebEngineProfile *profile, QString folder, QObject *parent = nullptr);
    // Downloads still in progress are cancelled, leaving nothing behind.
    ~DownloadManager() override;

    // The clicks in this page count from now on.
    void countClicksIn(const PageInputWatcher *acts);

Q_SIGNALS:
    // Accepted or failed at once; the manager owns it.
    void started(platform::Download *download);
    // Downloads refused since the user's last click, counting this one.
    void automaticDownloadsRefused(int count);

private:
    void userClicked();
    void onDownloadRequested(QWebEngineDownloadRequest *request);
    // Whether this download may go ahead: started by a click, or the first of all.
    bool allowed();
    QString placeFor(const QString &suggestedName) const;
    bool isTaken(const QString &name) const;
    void add(QtDownload *download);

    QString m_folder;
    QList<QPointer<QtDownload>> m_downloads;
    // One for each recent click in a page, until a download uses it or it runs out.
    QList<QDeadlineTimer> m_clicks;
    bool m_anyDownload = false;
    int m_refusedInARow = 0;
};

} // namespace platform
