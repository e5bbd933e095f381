#pragma once

#include "browser/download.h"

#include <QPointer>

class QWebEngineDownloadRequest;

namespace platform {

// A download of the engine, saved at a path chosen for it. The engine writes into "PATH.download"
// and renames it to PATH when complete; cancelling it, which a failure does too, removes its file.
class QtDownload final : public Download {
    Q_OBJECT

public:
    // Accepts the request into `path`; called while the engine asks, before it goes on.
    QtDownload(QWebEngineDownloadRequest *request, QString path, QObject *parent = nullptr);
    // A download that could not be given its place: the engine drops the request left unaccepted.
    QtDownload(QString path, QString failure, QObject *parent = nullptr);
    // A download still in progress is cancelled.
    ~QtDownload() override;

    QString fileName() const override;
    QString filePath() const override { return m_path; }
    qint64 receivedBytes() const override;
    qint64 totalBytes() const override;
    State state() const override;
    QString failure() const override { return m_failure; }
    void cancel() override;

private:
    void onReceivedBytesChanged();
    void onStateChanged();
    void fail(QString why);

    QPointer<QWebEngineDownloadRequest> m_request;
    QString m_path;
    QString m_failure;
    qint64 m_mostReceived = 0;
};

} // namespace platform
