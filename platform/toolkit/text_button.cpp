#include "toolkit/text_button.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace platform {

TextButton::TextButton(const QString &label, QWidget *parent)
    : QPushButton(QString(label).replace(u'&', u"&&"_s), parent) {
    setAccessibleName(label);
    setFlat(true);
    setAutoDefault(true);
    setDefault(false);
    // Repaints on hover, for the tint.
    setAttribute(Qt::WA_Hover);
    // In the accent colour, so it reads as a button without a frame; darkened for contrast. The same in
    // every colour group: an action waiting to be armed looks as it will once it takes presses.
    QPalette colors = palette();
    colors.setColor(QPalette::ButtonText, colors.color(QPalette::Highlight).darker(130));
    setPalette(colors);
}

void TextButton::paintEvent(QPaintEvent *event) {
    // A flat button in the default style shows neither hover nor focus: the tint does.
    if (hasFocus() || underMouse()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor tint = palette().color(QPalette::Highlight);
        tint.setAlphaF(hasFocus() ? 0.16f : 0.08f);
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
    QPushButton::paintEvent(event);
}

} // namespace platform
