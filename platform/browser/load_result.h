#pragma once

#include <QString>
#include <QUrl>

namespace platform {

// How a load of the main page ended.
struct LoadResult {
    enum class Outcome {
        Loaded,
        // The service could not be reached: refused, reset, name not resolved, timed out, offline.
        Unreachable,
        // The service's certificate is not trusted, so the load was refused.
        UntrustedCertificate,
        // Another load or the user stopped it.
        Aborted,
        // Anything else; the engine shows its own page for it.
        OtherFailure,
    };

    Outcome outcome = Outcome::Loaded;
    QUrl url;
    // The engine's error code, such as -102 for a refused connection; 0 when loaded.
    int errorCode = 0;
    // What went wrong in plain words, for the user; empty when loaded.
    QString reason;
};

} // namespace platform
