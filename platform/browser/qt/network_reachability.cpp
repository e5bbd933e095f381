#include "browser/qt/network_reachability.h"

#include <QNetworkInformation>

namespace platform {
namespace {

QNetworkInformation *systemInformation() {
    // Loaded once for the process; the default backend first, then any that can tell reachability.
    static QNetworkInformation *information = [] {
        if (QNetworkInformation::loadDefaultBackend() ||
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
            return QNetworkInformation::instance();
        return static_cast<QNetworkInformation *>(nullptr);
    }();
    return information;
}

bool reachesServices(QNetworkInformation::Reachability reachability) {
    return reachability == QNetworkInformation::Reachability::Site ||
           reachability == QNetworkInformation::Reachability::Online;
}

} // namespace

void NetworkReachability::watch() {
    if (std::exchange(m_watching, true))
        return;
    QNetworkInformation *information = systemInformation();
    if (!information || !information->supports(QNetworkInformation::Feature::Reachability))
        return;
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this, before = information->reachability()](QNetworkInformation::Reachability now) mutable {
                const bool back = !reachesServices(before) && reachesServices(now);
                before = now;
                if (back)
                    Q_EMIT returned();
            });
}

} // namespace platform
