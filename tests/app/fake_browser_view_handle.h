/*
 * Stands in for a real browser view, so that a test can steer the window code through start, page
 * set-up and release and then check the order of calls. Start-up, reload, closing and release
 * calls go into the caller's log, page tools into a list of their own. The steps are coroutines
 * that wait on private-use signals when held, and the finish methods emit those signals. Flags are
 * read as a step runs, so they must be set before it gets there.
 */
#pragma once

#include "browser/browser_view_handle.h"
#include "errors/platform_error.h"

#include <QCoro/QCoroSignal>
#include <QStringList>
#include <QWidget>
#include <memory>

using namespace Qt::StringLiterals;
#include <optional>

// Records every call in a shared log; the start and the release can be held until let go, and a
// step can be made to fail.
class FakeBrowserViewHandle final : public platform::BrowserViewHandle {
    Q_OBJECT

public:
    explicit FakeBrowserViewHandle(QStringList &log)
        : m_log(log) {}
    // The QPointer is null if the page was already deleted elsewhere, for example by a parent
    // widget, so the page is not deleted twice.
    ~FakeBrowserViewHandle() override { delete m_page.data(); }

    QString failingStep; // "start", "background", "policy" or "load"
    bool failWithOtherError = false;
    bool failWithoutMessage = false;
    bool holdStart = false;
    bool holdRelease = false;
    platform::PermissionCallback permissionCallback;
    platform::PageDialogCallbacks pageDialogCallbacks;
    platform::NotificationCallback notificationCallback;
    // What the page answers when the window asks whether it may close.
    bool pageMayClose = true;

    void finishStart() { Q_EMIT startLetGo(); }
    void finishRelease() { Q_EMIT releaseLetGo(); }
    void emitFullScreen(bool on) { Q_EMIT fullScreenChanged(on); }
    void emitLoading(platform::LoadingState state) { Q_EMIT loadingStateChanged(state); }

    QCoro::Task<> start() override {
        m_log << u"start"_s;
        if (holdStart) {
            m_starting = true;
            // The signal is not remembered: finishStart() has an effect only while the start is
            // already waiting here.
            co_await qCoro(this, &FakeBrowserViewHandle::startLetGo);
            // Cleared before startEnded goes out, so that a release asked for from then on does
            // not wait for a signal that has already passed.
            m_starting = false;
            Q_EMIT startEnded();
        }
        // Comes after startEnded, so a waiting release goes on even when the start then fails. A
        // first start that fails leaves isInitialized() false and view() null.
        failIf(u"start"_s);
        m_initialized = true;
        m_page = new QWidget;
    }
    QCoro::Task<> setBackgroundColor(QRgb color) override {
        // Eight hex digits with leading zeros, alpha first: 0xff102030 is logged as "background
        // ff102030".
        m_log << u"background %1"_s.arg(static_cast<qulonglong>(color), 8, 16, QChar(u'0'));
        failIf(u"background"_s);
        // The co_return makes this a coroutine, so what failIf() throws is kept in the task and
        // reaches the caller where the task is awaited, not at the call.
        co_return;
    }
    QCoro::Task<> setPopupWindowPolicy(int code) override {
        m_log << u"policy %1"_s.arg(code);
        failIf(u"policy"_s);
        co_return;
    }
    QCoro::Task<> loadUrl(QString address) override {
        m_log << u"load "_s + address;
        failIf(u"load"_s);
        co_return;
    }
    QCoro::Task<> goBack() override {
        m_log << u"back"_s;
        co_return;
    }
    bool isInitialized() const override { return m_initialized; }
    void reload() override { m_log << u"reload"_s; }
    void reloadBypassingCache() override { m_log << u"reload bypassing cache"_s; }
    QCoro::Task<> release() override {
        m_log << u"release"_s;
        // Asked during the start, it takes effect once the start has ended.
        if (m_starting)
            co_await qCoro(this, &FakeBrowserViewHandle::startEnded);
        // Looked at only after the wait for the start. With both holds on, finishStart() must come
        // first, and a finishRelease() sent before this wait begins is lost.
        if (holdRelease)
            co_await qCoro(this, &FakeBrowserViewHandle::releaseLetGo);
    }
    void setPermissionCallback(platform::PermissionCallback callback) override {
        m_log << u"permission callback"_s;
        permissionCallback = std::move(callback);
    }
    void setPageDialogCallbacks(platform::PageDialogCallbacks callbacks) override {
        // Stored without a log entry, unlike the permission callback, so tests that compare the
        // whole log do not see this call.
        pageDialogCallbacks = std::move(callbacks);
    }
    void setNotificationCallback(platform::NotificationCallback callback) override {
        notificationCallback = std::move(callback);
    }
    QCoro::Task<bool> requestClose() override {
        m_log << u"request close"_s;
        co_return pageMayClose;
    }
    QWidget *view() const override { return m_page; }

    // The page tools record what they were asked in `tools`, apart from the start-up log.
    QStringList tools;
    QUrl pageUrl;
    double zoom = 1.0;
    std::shared_ptr<QPrinter> printer;

    void emitUrl(const QUrl &url) {
        // Stored before the signal goes out, so a slot that calls url() already gets the new
        // address.
        pageUrl = url;
        Q_EMIT urlChanged(url);
    }
    void trigger(platform::PageAction action) override { tools << actionName(action); }
    void replaceMisspelledWord(QString replacement) override { tools << u"replace with "_s + replacement; }
    QUrl url() const override { return pageUrl; }
    double zoomFactor() const override { return zoom; }
    void setZoomFactor(double factor) override {
        zoom = factor;
        tools << u"zoom %1"_s.arg(factor);
    }
    void findText(QString text, platform::FindDirection direction) override {
        // Both arguments go into one arg() call, so a "%2" inside the searched text stays as it
        // is. Searching backward for cat gives "find 'cat' backward".
        tools << u"find '%1'%2"_s.arg(text, direction == platform::FindDirection::Backward ? u" backward"_s
                                                                                           : QString());
    }
    void print(std::shared_ptr<QPrinter> printerToUse) override {
        tools << u"print"_s;
        printer = std::move(printerToUse);
    }

Q_SIGNALS:
    void startLetGo();
    void startEnded();
    void releaseLetGo();

private:
    static QString actionName(platform::PageAction action) {
        using platform::PageAction;
        switch (action) {
        case PageAction::Back:
            return u"back"_s;
        case PageAction::Forward:
            return u"forward"_s;
        case PageAction::Stop:
            return u"stop"_s;
        case PageAction::Cut:
            return u"cut"_s;
        case PageAction::Copy:
            return u"copy"_s;
        case PageAction::Paste:
            return u"paste"_s;
        case PageAction::SelectAll:
            return u"select all"_s;
        case PageAction::CopyLinkAddress:
            return u"copy link address"_s;
        case PageAction::CopyImage:
            return u"copy image"_s;
        case PageAction::CopyImageAddress:
            return u"copy image address"_s;
        case PageAction::ExitFullScreen:
            return u"exit full screen"_s;
        }
        // A new PageAction needs its own case above, since reaching this point is undefined
        // behaviour.
        Q_UNREACHABLE();
    }

    // Called after the step is logged, so the log also shows the step that failed. The other-error
    // flag wins over the one without a message. With failingStep "load" and neither flag set, it
    // throws "failed-load" with the text "The load step failed."
    void failIf(const QString &step) {
        if (step != failingStep)
            return;
        if (failWithOtherError)
            throw std::runtime_error("not a platform error");
        if (failWithoutMessage)
            throw platform::PlatformError(u"failed-"_s + step);
        throw platform::PlatformError(u"failed-"_s + step, u"The "_s + step + u" step failed."_s);
    }

    // Only a reference, so the list must outlive this handle.
    QStringList &m_log;
    bool m_initialized = false;
    bool m_starting = false;
    QPointer<QWidget> m_page;
};
