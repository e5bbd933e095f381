#pragma once

#include "browser/page_dialogs.h"

#include <QObject>
#include <QtGlobal>

// Where the engine lets the user choose what a screen share shows (Qt 6.8, as the rest of its
// permission handling); before, it shares the whole screen.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

class QWebEngineDesktopMediaRequest;
class QWebEnginePage;

namespace platform {

class PageLife;
class PagePermissions;

// A page asks to share the screen: asks the user whether it may, through the page's permissions,
// then through the callback which of the screens and windows the engine offers it sees, and gives
// the engine the answer. Nothing is shared without both: no callback, a refusal, no choice, a choice
// no longer offered, or a page that moved on.
class DisplayShareChoice final : public QObject {
public:
    DisplayShareChoice(QWebEnginePage *page, const PageLife *life, PagePermissions *permissions);

    void setCallback(DisplayShareCallback callback) { m_callback = std::move(callback); }

private:
    QCoro::Task<> choose(QWebEngineDesktopMediaRequest request);

    QWebEnginePage *m_page;
    const PageLife *m_life;
    PagePermissions *m_permissions;
    DisplayShareCallback m_callback;
};

} // namespace platform

#endif
