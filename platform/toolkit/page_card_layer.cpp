#include "toolkit/page_card_layer.h"

#include "toolkit/dialog_card.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// Wider than a question's dialog: the card stands in for the page, and a host name fits its title.
constexpr int leastCardWidth = 420;

} // namespace

PageCardLayer::PageCardLayer(QWidget *parent)
    : CardOverlay(parent) {
    setObjectName(u"pageCardLayer"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setLeastCardWidth(leastCardWidth);
    hide();
}

void PageCardLayer::showCard(const AlertDialog &dialog, Cover cover) {
    QWidget *focus = window()->focusWidget();
    if (!card() || !isAncestorOf(focus))
        m_focusBefore = focus;
    m_cover = cover;
    // Shown first, so the new card is placed in the room the layer now has.
    show();
    raise();
    setCard(dialog)->firstFocus()->setFocus(Qt::OtherFocusReason);
}

void PageCardLayer::setCardContent(const QStringList &content) {
    if (card())
        card()->setContent(content);
}

void PageCardLayer::hideCard() {
    if (!card())
        return;
    const bool hadFocus = isAncestorOf(window()->focusWidget());
    if (hadFocus && m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    hide();
    removeCard();
}

void PageCardLayer::paintEvent(QPaintEvent *event) {
    // Where the page is not to be seen, the window's own background stands in for it under the barrier.
    if (m_cover == Cover::Opaque)
        QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
    CardOverlay::paintEvent(event);
}

} // namespace platform
