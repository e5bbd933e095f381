#pragma once

#include "toolkit/dialog.h"
#include "toolkit/navigator.h"

namespace platform {

class CardOverlay;

// A modal route: the dialog's card over a barrier that dims everything below and takes its input. A
// click on the barrier or Escape pops the route without a result. Of dialogs stacked up, only the top
// one draws its barrier; the others still take input meant for what is below them.
class DialogRoute : public Route {
    Q_OBJECT

public:
    // Builds the dialog at once, with the route (already inside navigator) as its context.
    DialogRoute(Navigator *navigator, const DialogBuilder &builder);
    ~DialogRoute() override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool isTop() const;
    void dismiss();
    void keepFocus(QWidget *now);

    CardOverlay *m_overlay = nullptr;
    QMetaObject::Connection m_focusGuard;
};

} // namespace platform
