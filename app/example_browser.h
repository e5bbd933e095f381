#pragma once

#include "browser/permission.h"
#include "platform_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QWidget>
#include <memory>

class NotificationRouter;
class PageRecovery;
class QLabel;
class QVBoxLayout;
namespace platform {
class FirstFrameDeferral;
}

// The application's one screen: starts the browser, shows "Not Initialized" until it is ready and
// then the page under the loading bar and page recovery's cards, and follows the page into and out
// of full screen. Destroying it is its removal: subscriptions are cancelled and the handle released.
class ExampleBrowser final : public QWidget {
    Q_OBJECT

public:
    explicit ExampleBrowser(PlatformServices services, QWidget *parent = nullptr);
    ~ExampleBrowser() override;

    // Its first attachment to the view tree: starts the browser. The root attaches it once its
    // frame is complete, before the window is made, so the first page loads while the window is
    // made, and the window shows once the first load has begun; a screen shown without that is
    // attached by its first show.
    void attach();

    platform::BrowserViewHandle &handle() const { return *m_handle; }

    // The placeholder, or the view stack once the handle is initialised.
    QWidget *compositeView();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> initPlatformState();
    QCoro::Task<platform::PermissionDecision> _onPermissionRequested(QUrl origin,
                                                                     platform::PermissionKind kind,
                                                                     bool isUserInitiated,
                                                                     platform::PermissionDetail detail);
    void markNeedsBuild();
    void build();

    std::unique_ptr<platform::BrowserViewHandle> m_handle;
    QList<QMetaObject::Connection> m_subscriptions;
    std::shared_ptr<platform::WindowService> m_windowService;
    std::shared_ptr<platform::Settings> m_settings;
    PageRecovery *m_recovery;
    NotificationRouter *m_notifications;
    bool m_attached = false;
    bool m_buildScheduled = false;
    QVBoxLayout *m_body;
    QLabel *m_placeholder;
    QWidget *m_viewStack = nullptr;
    QWidget *m_shown = nullptr;
    std::unique_ptr<platform::FirstFrameDeferral> m_firstFrame;
};
