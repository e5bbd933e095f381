#pragma once

#include "browser/open_policy.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;

namespace platform {

class PopupWindow;

// Answers the windows the pages of a profile ask to open, by the pop-up window policy
// (decideWindowRequest): pop-ups open as windows of the application, links meant for a new tab go
// to the user's browser, the rest is refused with a line on stderr. At most three pop-ups are open
// at once, so a page that opens windows in a loop gets three.
class PopupWindows final : public QObject {
    Q_OBJECT

public:
    static constexpr int mostOpenAtOnce = 3;

    explicit PopupWindows(QWebEngineProfile *profile, QObject *parent = nullptr);
    // Closes every pop-up: their pages go before the profile.
    ~PopupWindows() override;

    void setPolicy(PopupPolicy policy);
    // Answers this page's requests from now on; each pop-up's own page is watched too.
    void watch(QWebEnginePage *page);
    // The pop-ups open now, oldest first.
    QList<PopupWindow *> windows() const;

Q_SIGNALS:
    // About to be shown; it closes by itself.
    void opened(platform::PopupWindow *window);

private:
    void blockScriptWindows(QWebEnginePage *page) const;
    void onNewWindowRequested(QWebEnginePage *opener, QWebEngineNewWindowRequest &request);
    void open(QWebEnginePage *opener, QWebEngineNewWindowRequest &request);

    QWebEngineProfile *m_profile;
    PopupPolicy m_policy = PopupPolicy::KeepOut;
    QList<QPointer<QWebEnginePage>> m_pages;
    QList<QPointer<PopupWindow>> m_windows;
};

} // namespace platform
