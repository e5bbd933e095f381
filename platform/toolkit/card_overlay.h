#pragma once

#include "toolkit/dialog.h"

#include <QWidget>

namespace platform {

class DialogCard;

// One card over what is below: a barrier dims it and takes the pointer's input meant for it, and the
// card sits in the middle, lifted off the barrier by its shadow, in place as its content changes.
// Keys are left to the owner, and so is what a click on the barrier means.
class CardOverlay : public QWidget {
    Q_OBJECT

public:
    explicit CardOverlay(QWidget *parent = nullptr);

    DialogCard *card() const { return m_card; }
    // Puts a card made from dialog in place of the one there, if any, which goes.
    DialogCard *setCard(const AlertDialog &dialog);
    void removeCard();
    void setLeastCardWidth(int width);
    // An overlay under another one still takes the input but leaves the dimming to the top one.
    void setDimmed(bool dimmed);

Q_SIGNALS:
    // A left click that began and ended on the barrier, off the card.
    void barrierClicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void placeCard();

    DialogCard *m_card = nullptr;
    int m_leastCardWidth;
    bool m_dimmed = true;
    bool m_barrierPressed = false;
};

} // namespace platform
