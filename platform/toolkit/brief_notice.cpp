/*
 * Paints one line of text in a rounded bubble, centred near the top of the widget. showText()
 * stores the text, brings the widget to the front and starts a single-shot timer that hides it
 * again.
 */
#include "toolkit/brief_notice.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {
namespace {

constexpr std::chrono::milliseconds shownFor{1500};
constexpr int topMargin = 16;
constexpr int horizontalPadding = 16;
constexpr int verticalPadding = 8;
constexpr int radius = 8;
const QColor bubbleColor(32, 33, 36, 230);

} // namespace

BriefNotice::BriefNotice(QWidget *parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFont bigger = font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    bigger.setBold(true);
    setFont(bigger);
    m_hide.setSingleShot(true);
    m_hide.setInterval(shownFor);
    connect(&m_hide, &QTimer::timeout, this, &QWidget::hide);
    // An explicit hide keeps the notice from appearing along with its parent before there is a
    // text.
    hide();
}

void BriefNotice::showText(const QString &text) {
    m_text = text;
    setAccessibleName(text);
    show();
    raise();
    update();
    // Starting a running timer restarts it: a second text 1000 ms after the first stays until 2500
    // ms.
    m_hide.start();
}

void BriefNotice::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, m_text);
    // A text 100 by 20 gives a bubble 132 by 36; in a widget 400 wide its left edge is at 134.
    QRect bubble(0, topMargin, textSize.width() + 2 * horizontalPadding,
                 textSize.height() + 2 * verticalPadding);
    bubble.moveLeft((width() - bubble.width()) / 2);
    QPainterPath path;
    path.addRoundedRect(bubble, radius, radius);
    painter.fillPath(path, bubbleColor);
    painter.setPen(Qt::white);
    painter.drawText(bubble, Qt::AlignCenter, m_text);
}

} // namespace platform
