#pragma once

#include <QPointer>
#include <QString>
#include <QWebEngineView>

class QWebEngineNewWindowRequest;
class QWebEngineProfile;

namespace platform {

class PageInputWatcher;

// A window a page opened as a pop-up, such as a sign-in window: a small window of the application
// with its own page on the opener's profile, the opener kept, so that the page can post to its
// opener and close itself. Its title is the page's host, so the user sees who asks for their
// password. It closes when its opener goes away or goes to another site.
class PopupWindow final : public QWebEngineView {
    Q_OBJECT

public:
    // Takes the request's page into the window; shown by the caller.
    PopupWindow(QWebEngineProfile *profile, QWebEnginePage *opener, QWebEngineNewWindowRequest &request);

    PageInputWatcher *userActs() const { return m_userActs; }

private:
    void place(const QRect &requested, const QWidget *openerWindow);
    void showHostOf(const QUrl &url);
    void followOpener(const QUrl &url);

    QString m_openerSite;
    PageInputWatcher *m_userActs;
};

} // namespace platform
