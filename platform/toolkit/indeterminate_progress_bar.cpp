#include "toolkit/indeterminate_progress_bar.h"

#include <QPainter>
#include <QTimerEvent>

namespace platform {
namespace {

constexpr int barHeight = 4;
constexpr int frameIntervalMs = 125;
constexpr qint64 sweepMs = 1500;

} // namespace

IndeterminateProgressBar::IndeterminateProgressBar(QWidget *parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize IndeterminateProgressBar::sizeHint() const {
    return {200, barHeight};
}

void IndeterminateProgressBar::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.fillRect(rect(), highlight.lighter(170));
    // A segment a third of the width enters at the left and leaves at the right.
    const qreal phase = qreal(m_running.isValid() ? m_running.elapsed() % sweepMs : 0) / sweepMs;
    const qreal segment = width() / 3.0;
    const qreal left = -segment + phase * (width() + segment);
    painter.fillRect(QRectF(left, 0, segment, height()), highlight);
}

void IndeterminateProgressBar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    m_running.start();
    m_frames.start(frameIntervalMs, Qt::CoarseTimer, this);
}

void IndeterminateProgressBar::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_frames.stop();
}

void IndeterminateProgressBar::timerEvent(QTimerEvent *event) {
    if (event->timerId() == m_frames.timerId())
        update();
    else
        QWidget::timerEvent(event);
}

} // namespace platform
