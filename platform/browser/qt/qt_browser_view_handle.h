#pragma once

#include "browser/browser_view_handle.h"
#include "browser/qt/network_reachability.h"

#include <QList>
#include <QPointer>
#include <memory>

class QWebEngineFullScreenRequest;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace platform {
class DisplayShareChoice;
class DownloadManager;
class NotificationPresenter;
class PageAuthentication;
class PageInputWatcher;
class PagePermissions;
class PopupWindows;
class ResponsivenessProbe;
class ScriptDialogPage;
class Settings;
} // namespace platform

namespace platform {

// The browser view handle on Qt WebEngine, on a persistent profile so the user stays signed in.
// The settings keep what the page's file choosers remember; without them nothing is remembered.
class QtBrowserViewHandle final : public BrowserViewHandle {
    Q_OBJECT

public:
    // Pages at the origin of `serviceAddress` may report an unread count; with none, no page may.
    // `settings` keeps the folder files were last chosen from.
    explicit QtBrowserViewHandle(QUrl serviceAddress = {}, std::shared_ptr<Settings> settings = nullptr,
                                 QObject *parent = nullptr);
    ~QtBrowserViewHandle() override;

    QCoro::Task<> start() override;
    QCoro::Task<> setBackgroundColor(QRgb color) override;
    QCoro::Task<> setPopupWindowPolicy(int code) override;
    QCoro::Task<> loadUrl(QString address) override;
    QCoro::Task<> goBack() override;
    bool isInitialized() const override { return m_initialized; }
    void reload() override;
    void reloadBypassingCache() override;
    QCoro::Task<> release() override;
    void setPermissionCallback(PermissionCallback callback) override;
    void setPageDialogCallbacks(PageDialogCallbacks callbacks) override;
    void setNotificationCallback(NotificationCallback callback) override;
    QCoro::Task<bool> requestClose() override;
    QWidget *view() const override;
    void trigger(PageAction action) override;
    void replaceMisspelledWord(QString replacement) override;
    QUrl url() const override;
    double zoomFactor() const override;
    void setZoomFactor(double factor) override;
    void findText(QString text, FindDirection direction) override;
    void print(std::shared_ptr<QPrinter> printer) override;

    // The engine page and the pop-ups it opened, for tests that drive them directly.
    QWebEnginePage *page() const;
    PopupWindows *popups() const { return m_popups; }

private:
    void createInstance();
    void releaseNow();
    // True while the instance exists; before start it throws, after release it is simply false.
    bool instanceReady() const;
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onRendererEnded(const RendererEnd &end);
    void reloadPage(bool bypassingCache);
    void replaceRenderer();
    void onFullScreenRequested(QWebEngineFullScreenRequest request);
    void connectPageTools();
    void onTitleChanged(const QString &title);

    const QUrl m_serviceAddress;
    std::shared_ptr<Settings> m_settings;
    bool m_initialized = false;
    bool m_released = false;
    QWebEngineProfile *m_profile = nullptr;
    ScriptDialogPage *m_page = nullptr;
    QPointer<QWebEngineView> m_view;
    // The user's acts on the page; it goes with the view.
    QPointer<PageInputWatcher> m_userActs;
    PopupWindows *m_popups = nullptr;
    DownloadManager *m_downloads = nullptr;
    PagePermissions *m_permissions = nullptr;
    NotificationPresenter *m_notifications = nullptr;
    ResponsivenessProbe *m_probe = nullptr;
    NetworkReachability m_reachability;
    PageAuthentication *m_authentication = nullptr;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    DisplayShareChoice *m_displayShare = nullptr;
#endif
    // The engine prints on a thread of its own with this printer until printFinished.
    std::shared_ptr<QPrinter> m_printer;
};

} // namespace platform
