#pragma once

#include <QObject>

namespace platform {

// Tells when the system says the network is back, on platforms with a backend for that
// (QNetworkInformation). Without one it never tells, and whoever waits keeps its own pace.
class NetworkReachability final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts listening; the backend is loaded at the first call, so a run without network trouble
    // never pays for it.
    void watch();

Q_SIGNALS:
    void returned();

private:
    bool m_watching = false;
};

} // namespace platform
