#pragma once

#include "recovery_clock.h"

// A clock whose seconds pass when the test says so.
class FakeRecoveryClock final : public RecoveryClock {
    Q_OBJECT

public:
    std::chrono::milliseconds time{0};
    bool beating = false;

    std::chrono::milliseconds now() const override { return time; }
    void setBeating(bool on) override { beating = on; }

    // Lets `seconds` pass, with a beat at the end of each while beats are asked for.
    void pass(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            time += std::chrono::seconds(1);
            if (beating)
                Q_EMIT beat();
        }
    }
};
