// Windows only.
#include "desktop/qt/count_picture.h"
#include "desktop/qt/desktop_count_badge.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <shobjidl.h>
#include <string>
#include <windows.h>

namespace platform {
namespace {

// The count as the overlay icon of the window's taskbar button, with a description that screen
// readers read. Windows takes an overlay only once the button exists and drops it with the button
// (the window hidden, Explorer restarted), so it is put again each time a button is made.
class TaskbarOverlayBadge final : public CountBadge, public QAbstractNativeEventFilter {
    Q_DECLARE_TR_FUNCTIONS(TaskbarOverlayBadge)

public:
    explicit TaskbarOverlayBadge(std::function<QWidget *()> window)
        : m_window(std::move(window))
        , m_buttonCreated(RegisterWindowMessageW(L"TaskbarButtonCreated")) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TaskbarOverlayBadge() override {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
        if (m_taskbar)
            m_taskbar->Release();
    }

    void showCount(int count) override {
        m_count = count;
        apply();
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType == "windows_generic_MSG" && static_cast<MSG *>(message)->message == m_buttonCreated)
            apply();
        return false;
    }

private:
    HWND windowHandle() const {
        QWidget *window = m_window ? m_window() : nullptr;
        // Only a window that exists already: asking for its ID would make one.
        return window ? reinterpret_cast<HWND>(window->internalWinId()) : nullptr;
    }

    ITaskbarList3 *taskbar() {
        if (m_taskbar)
            return m_taskbar;
        ITaskbarList3 *made = nullptr;
        if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made))))
            return nullptr;
        if (FAILED(made->HrInit())) {
            made->Release();
            return nullptr;
        }
        m_taskbar = made;
        return m_taskbar;
    }

    // A failure leaves the button as it is: there is nothing to tell the user.
    void apply() {
        const HWND window = windowHandle();
        ITaskbarList3 *list = window ? taskbar() : nullptr;
        if (!list)
            return;
        if (m_count == 0) {
            list->SetOverlayIcon(window, nullptr, nullptr);
            return;
        }
        const HICON icon = countPicture(m_count, GetSystemMetrics(SM_CXSMICON)).toHICON();
        const std::wstring description = tr("%n unread", nullptr, m_count).toStdWString();
        list->SetOverlayIcon(window, icon, description.c_str());
        // The taskbar keeps a copy of its own.
        DestroyIcon(icon);
    }

    std::function<QWidget *()> m_window;
    const UINT m_buttonCreated;
    ITaskbarList3 *m_taskbar = nullptr;
    int m_count = 0;
};

} // namespace

std::shared_ptr<CountBadge> makeDesktopCountBadge(std::function<QWidget *()> window) {
    return std::make_shared<TaskbarOverlayBadge>(std::move(window));
}

} // namespace platform
