#include "browser/qt/navigation_guard.h"

#include "browser/open_policy.h"

#include <QWebEngineNavigationRequest>
#include <QWebEnginePage>
#include <QWebEngineSettings>

namespace platform {

void guardNavigations(QWebEnginePage *page) {
    // The engine asks about a scheme it cannot load itself only after a click, and then opens
    // what was accepted with the system's handler.
    page->settings()->setUnknownUrlSchemePolicy(
        QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    QObject::connect(
        page, &QWebEnginePage::navigationRequested, page, [](QWebEngineNavigationRequest &request) {
            // What the application loads itself (load(), setHtml()) is not the page's doing.
            if (request.navigationType() == QWebEngineNavigationRequest::TypedNavigation)
                return;
            if (decideNavigation(request.url(), request.isMainFrame()) == NavigationOutcome::Proceed)
                return;
            qWarning("Refused a page's navigation to %s", qUtf8Printable(addressForLog(request.url())));
            request.reject();
        });
}

} // namespace platform
