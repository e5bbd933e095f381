/*
 * Lets a test drive a download through its states by hand, with no transfer behind it. Every
 * change, cancelling included, goes through one setter that stores all values before it signals,
 * so listeners never read a half-updated download.
 */
#pragma once

#include "browser/download.h"

#include <QString>

using namespace Qt::StringLiterals;

// A download whose state the test sets.
class FakeDownload final : public platform::Download {
public:
    explicit FakeDownload(QString name)
        : m_name(std::move(name)) {}

    // Left-out arguments reset their fields rather than keep the old values.
    void set(State state, qint64 received = 0, qint64 total = -1, QString failure = {}) {
        m_state = state;
        m_received = received;
        m_total = total;
        m_failure = std::move(failure);
        Q_EMIT changed();
    }

    QString fileName() const override { return m_name; }
    QString filePath() const override { return u"/downloads/"_s + m_name; }
    qint64 receivedBytes() const override { return m_received; }
    qint64 totalBytes() const override { return m_total; }
    State state() const override { return m_state; }
    QString failure() const override { return m_failure; }
    // After 30 of 100 bytes, the counts stay 30 and 100, while any failure text is emptied.
    void cancel() override { set(State::Cancelled, m_received, m_total); }

private:
    QString m_name;
    State m_state = State::InProgress;
    qint64 m_received = 0;
    qint64 m_total = -1;
    QString m_failure;
};
