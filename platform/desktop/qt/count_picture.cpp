#include "desktop/qt/count_picture.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

constexpr int largestShownCount = 99;

} // namespace

QString countLabel(int count) {
    return count > largestShownCount ? QString::number(largestShownCount) + u'+' : QString::number(count);
}

QByteArray countPicture(int count, int size) {
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd9, 0x30, 0x25));
    painter.drawEllipse(QRectF(0, 0, size, size));

    const QString label = countLabel(count);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(qMax(1, size * 7 / 10));
    // Longer labels get a smaller font, so that they stay inside the disc.
    const qreal room = size * 0.9;
    const qreal width = QFontMetricsF(font).horizontalAdvance(label);
    if (width > room)
        font.setPixelSize(qMax(1, int(font.pixelSize() * room / width)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, label);
    painter.end();
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char *>(pixels.constBits()), qsizetype(size) * size * 4);
}

} // namespace platform
