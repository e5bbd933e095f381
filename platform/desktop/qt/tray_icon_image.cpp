#include "desktop/qt/tray_icon_image.h"

#include "desktop/qt/count_picture.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {
namespace {

constexpr int side = 64;

// The installed icon's window and page, for a run from the build tree, where the theme has none.
QPixmap drawnIcon() {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x41, 0x60, 0x8a));
    painter.drawRoundedRect(QRectF(3, 5, 58, 54), 8, 8);
    painter.setBrush(QColor(0xf3, 0xf6, 0xfa));
    painter.drawRoundedRect(QRectF(7, 18, 50, 37), 4, 4);
    painter.setBrush(QColor(0x26, 0x77, 0xbd));
    painter.drawEllipse(QPointF(32, 37), 14, 14);
    return pixmap;
}

} // namespace

QIcon trayIconImage(const QIcon &applicationIcon, int count) {
    QPixmap pixmap = applicationIcon.isNull() ? drawnIcon() : applicationIcon.pixmap(side, side);
    if (count <= 0)
        return QIcon(pixmap);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString text = countLabel(count);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(text.size() > 2 ? 20 : 26);
    painter.setFont(font);
    // A red pill at the bottom right, wide enough for the text, readable at the tray's small size.
    const int height = 34;
    const int width = qMax(height, QFontMetrics(font).horizontalAdvance(text) + 10);
    const QRectF badge(side - width, side - height, width, height);
    QPainterPath pill;
    pill.addRoundedRect(badge, height / 2.0, height / 2.0);
    painter.fillPath(pill, QColor(0xd9, 0x30, 0x25));
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
    painter.end();
    return QIcon(pixmap);
}

} // namespace platform
