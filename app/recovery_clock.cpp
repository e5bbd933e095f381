#include "recovery_clock.h"

using namespace std::chrono_literals;

SystemRecoveryClock::SystemRecoveryClock(QObject *parent)
    : RecoveryClock(parent) {
    m_started.start();
    m_beat.setInterval(1s);
    connect(&m_beat, &QTimer::timeout, this, &RecoveryClock::beat);
}

std::chrono::milliseconds SystemRecoveryClock::now() const {
    return std::chrono::milliseconds(m_started.elapsed());
}

void SystemRecoveryClock::setBeating(bool beating) {
    // Left running when already beating, so the next beat keeps its second.
    if (!beating)
        m_beat.stop();
    else if (!m_beat.isActive())
        m_beat.start();
}
