// Windows only.
#include "desktop/qt/count_picture.h"
#include "desktop/qt/desktop_count_badge.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <cstring>
#include <shobjidl.h>
#include <string>
#include <windows.h>

namespace platform {
namespace {

// An icon of the picture; the caller destroys it.
HICON iconOf(const QByteArray &pixels, int size) {
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = size;
    // Negative: the top row first.
    header.bV5Height = -size;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00ff0000;
    header.bV5GreenMask = 0x0000ff00;
    header.bV5BlueMask = 0x000000ff;
    header.bV5AlphaMask = 0xff000000;
    void *bits = nullptr;
    const HDC screen = GetDC(nullptr);
    const HBITMAP colour =
        CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour)
        return nullptr;
    std::memcpy(bits, pixels.constData(), size_t(pixels.size()));
    // The alpha channel says what shows; the mask only has to be there.
    const HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    ICONINFO info{TRUE, 0, 0, mask, colour};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

// The count as the overlay icon of the window's taskbar button, with a description that screen
// readers read. Windows takes an overlay only once the button exists and drops it with the button
// (the window hidden, Explorer restarted), so it is put again each time a button is made.
class TaskbarOverlayBadge final : public CountBadge, public QAbstractNativeEventFilter {
    Q_DECLARE_TR_FUNCTIONS(TaskbarOverlayBadge)

public:
    explicit TaskbarOverlayBadge(std::function<quintptr()> window)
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
    HWND windowHandle() const { return m_window ? reinterpret_cast<HWND>(m_window()) : nullptr; }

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
        const int size = GetSystemMetrics(SM_CXSMICON);
        const HICON icon = iconOf(countPicture(m_count, size), size);
        if (!icon)
            return;
        const std::wstring description = tr("%n unread", nullptr, m_count).toStdWString();
        list->SetOverlayIcon(window, icon, description.c_str());
        // The taskbar keeps a copy of its own.
        DestroyIcon(icon);
    }

    std::function<quintptr()> m_window;
    const UINT m_buttonCreated;
    ITaskbarList3 *m_taskbar = nullptr;
    int m_count = 0;
};

} // namespace

std::shared_ptr<CountBadge> makeDesktopCountBadge(std::function<quintptr()> window) {
    return std::make_shared<TaskbarOverlayBadge>(std::move(window));
}

} // namespace platform
