#pragma once

#include "toolkit/dialog.h"
#include "toolkit/navigator.h"

namespace platform {

class DialogCard;

// A modal route: a barrier dims everything below and takes its input; the dialog's card sits in the
// middle. A click on the barrier or Escape pops the route without a result. Of dialogs stacked up,
// only the top one draws its barrier; the others still take input meant for what is below them.
class DialogRoute : public Route {
    Q_OBJECT

public:
    // Builds the dialog at once, with the route (already inside navigator) as its context.
    DialogRoute(Navigator *navigator, const DialogBuilder &builder);
    ~DialogRoute() override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    bool isTop() const;
    void dismiss();
    void placeCard();
    void keepFocus(QWidget *now);

    DialogCard *m_card = nullptr;
    bool m_barrierPressed = false;
    QMetaObject::Connection m_focusGuard;
};

} // namespace platform
