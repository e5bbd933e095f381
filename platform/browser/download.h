#pragma once

#include <QObject>
#include <QString>

namespace platform {

// One file a page downloads, as the download bar shows it.
class Download : public QObject {
    Q_OBJECT

public:
    enum class State { InProgress, Completed, Failed, Cancelled };

    using QObject::QObject;

    // The name it is saved under, and where, in the download folder.
    virtual QString fileName() const = 0;
    virtual QString filePath() const = 0;
    virtual qint64 receivedBytes() const = 0;
    // -1 while the server has not said.
    virtual qint64 totalBytes() const = 0;
    virtual State state() const = 0;
    // Why it failed and what to do, in words for the user; empty unless failed.
    virtual QString failure() const = 0;
    // Stops it and removes what it had written; nothing while it is not in progress.
    virtual void cancel() = 0;

Q_SIGNALS:
    // Any of the above changed.
    void changed();
};

} // namespace platform
