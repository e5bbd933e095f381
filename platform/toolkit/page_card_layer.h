#pragma once

#include "toolkit/card_overlay.h"

#include <QPointer>

namespace platform {

// One card on the dialog look over the page below, which shows through dimmed or not at all.
// While a card is up the layer takes every click meant for the page and the focus sits on the card;
// without one the layer is hidden.
class PageCardLayer : public CardOverlay {
    Q_OBJECT

public:
    enum class Cover { Dimmed, Opaque };

    explicit PageCardLayer(QWidget *parent = nullptr);

    // Replaces the card, if any; the focus goes to the new card's first action.
    void showCard(const AlertDialog &dialog, Cover cover);
    // New texts for the card's content lines, with the focus and a press in progress left alone.
    void setCardContent(const QStringList &content);
    // Hides the layer; the focus goes back to where it was before the card came.
    void hideCard();

    Cover cover() const { return m_cover; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Cover m_cover = Cover::Opaque;
    QPointer<QWidget> m_focusBefore;
};

} // namespace platform
