#pragma once

#include "toolkit/dialog.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class DialogCard;

// One card on the dialog look over the page below, which shows through dimmed or not at all.
// While a card is up the layer takes every click meant for the page and the focus sits on the card;
// without one the layer is hidden.
class PageCardLayer : public QWidget {
    Q_OBJECT

public:
    enum class Cover { Dimmed, Opaque };

    explicit PageCardLayer(QWidget *parent = nullptr);

    // Replaces the card, if any; the focus goes to the new card's first action.
    void showCard(const AlertDialog &card, Cover cover);
    // New texts for the card's content lines, with the focus and a press in progress left alone.
    void setCardContent(const QStringList &content);
    // Hides the layer; the focus goes back to where it was before the card came.
    void hideCard();

    DialogCard *card() const { return m_card; }
    Cover cover() const { return m_cover; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void placeCard();

    DialogCard *m_card = nullptr;
    Cover m_cover = Cover::Opaque;
    QPointer<QWidget> m_focusBefore;
};

} // namespace platform
