#pragma once

#include "browser/browser_view_handle.h"
#include "recovery_clock.h"

#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

// Brings the page back by itself where it can, and says what is wrong where it cannot: a renderer
// that ended is reloaded once, and if it ends again within crashWindow the page waits for the
// user; a page that does not answer waits for the user's Wait or Reload; a service out of reach is
// tried again after 2, 4, 8... up to 60 s, and at once when the network is back; a certificate that
// is not trusted is never tried again by itself.
class PageRecovery final : public QObject {
    Q_OBJECT

public:
    enum class Trouble { None, Crashed, NotResponding, Unreachable, UntrustedCertificate };

    struct State {
        Trouble trouble = Trouble::None;
        // The service's host and port, when it is out of reach or its certificate is not trusted.
        QString host;
        // What went wrong in plain words.
        QString reason;
        // Out of reach: the seconds until the next try, or a try is on its way.
        int secondsLeft = 0;
        bool trying = false;

        bool operator==(const State &) const = default;
    };

    static constexpr std::chrono::seconds crashWindow{30};
    static constexpr int longestRetryWait = 60;
    // After Wait, how long the page has to answer before it is asked about again.
    static constexpr int patienceAfterWait = 5;

    PageRecovery(platform::BrowserViewHandle &handle, std::unique_ptr<RecoveryClock> clock,
                 QObject *parent = nullptr);

    const State &state() const { return m_state; }

    // The cards' actions.
    void reload();
    void wait();
    void tryNow();

Q_SIGNALS:
    void stateChanged();

private:
    void onRendererEnded(const platform::RendererEnd &end);
    void onResponsivenessChanged(bool responsive);
    void onLoadingStateChanged(platform::LoadingState state);
    void onLoadFinished(const platform::LoadResult &result);
    void onBeat();
    void retry();
    void setState(State state);
    void updateBeat();

    platform::BrowserViewHandle &m_handle;
    std::unique_ptr<RecoveryClock> m_clock;
    State m_state;
    std::optional<std::chrono::milliseconds> m_lastRendererEnd;
    int m_failedTries = 0;
    bool m_unresponsive = false;
    int m_patienceLeft = 0;
};
