#include "toolkit/page_card_layer.h"

#include "toolkit/dialog_card.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

// As dark as a dialog's barrier: over the page, or over the window's own background where the page is
// not to be seen.
constexpr QColor barrier(0, 0, 0, 138);
// Wider than a question's dialog: the card stands in for the page, and a host name fits its title.
constexpr int leastCardWidth = 420;

} // namespace

PageCardLayer::PageCardLayer(QWidget *parent)
    : QWidget(parent) {
    setObjectName(u"pageCardLayer"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    hide();
}

void PageCardLayer::showCard(const AlertDialog &card, Cover cover) {
    QWidget *focus = window()->focusWidget();
    if (!m_card || !isAncestorOf(focus))
        m_focusBefore = focus;
    delete m_card;
    m_cover = cover;
    m_card = new DialogCard(card, this);
    show();
    raise();
    m_card->show();
    placeCard();
    m_card->firstFocus()->setFocus(Qt::OtherFocusReason);
}

void PageCardLayer::setCardContent(const QStringList &content) {
    if (m_card)
        m_card->setContent(content);
}

void PageCardLayer::hideCard() {
    if (!m_card)
        return;
    const bool hadFocus = isAncestorOf(window()->focusWidget());
    if (hadFocus && m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    hide();
    delete m_card;
    m_card = nullptr;
}

void PageCardLayer::placeCard() {
    if (m_card)
        m_card->centreIn(size(), leastCardWidth);
    update();
}

bool PageCardLayer::event(QEvent *event) {
    // The card's content changed its height.
    if (event->type() == QEvent::LayoutRequest)
        placeCard();
    return QWidget::event(event);
}

void PageCardLayer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_cover == Cover::Opaque)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.fillRect(rect(), barrier);
    if (m_card)
        DialogCard::paintShadow(painter, m_card->geometry());
}

void PageCardLayer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeCard();
}

// What lands on the cover stops there, short of the page below.
void PageCardLayer::mousePressEvent(QMouseEvent *event) {
    event->accept();
}

void PageCardLayer::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
}

void PageCardLayer::wheelEvent(QWheelEvent *event) {
    event->accept();
}

void PageCardLayer::contextMenuEvent(QContextMenuEvent *event) {
    event->accept();
}

} // namespace platform
