#pragma once

#include "toolkit/dialog.h"
#include "toolkit/navigator.h"

class QAction;
class QKeyEvent;

namespace platform {

class CardOverlay;

// Lets the keys of an action of the window reach it while a dialog is up: the commands that stay at
// hand over a dialog, such as quitting.
void keepOverDialogs(QAction *action);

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
    bool isKeptOverDialogs(const QKeyEvent *key) const;
    void dismiss();
    void keepFocus(QWidget *now);

    CardOverlay *m_overlay = nullptr;
    QMetaObject::Connection m_focusGuard;
};

} // namespace platform
