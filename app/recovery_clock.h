#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

// The time as page recovery sees it: a steady clock and a beat once a second while asked for.
// Tests put a clock of their own in its place.
class RecoveryClock : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual std::chrono::milliseconds now() const = 0;
    virtual void setBeating(bool beating) = 0;

Q_SIGNALS:
    void beat();
};

class SystemRecoveryClock final : public RecoveryClock {
    Q_OBJECT

public:
    explicit SystemRecoveryClock(QObject *parent = nullptr);

    std::chrono::milliseconds now() const override;
    void setBeating(bool beating) override;

private:
    QElapsedTimer m_started;
    QTimer m_beat;
};
