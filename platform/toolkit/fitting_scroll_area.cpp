/*
 * Passes the content's own size wishes on to the surrounding layout, but accepts any smaller
 * height, and then scrolls.
 */
#include "toolkit/fitting_scroll_area.h"

namespace platform {

FittingScrollArea::FittingScrollArea(QWidget *content, QWidget *parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWidget(content);
    // What is behind shows through, as it would behind the content alone.
    viewport()->setAutoFillBackground(false);
    // setWidget() turns this on, so it has to be cleared after that call.
    content->setAutoFillBackground(false);
}

bool FittingScrollArea::hasHeightForWidth() const {
    return true;
}

int FittingScrollArea::heightForWidth(int width) const {
    const int height = widget()->heightForWidth(width);
    // Content without height-for-width answers -1; its size hint's height then stands in.
    return height >= 0 ? height : widget()->sizeHint().height();
}

QSize FittingScrollArea::sizeHint() const {
    return widget()->sizeHint();
}

QSize FittingScrollArea::minimumSizeHint() const {
    // The zero height lets a layout squeeze the area; the width stays, as there is no horizontal
    // bar.
    return {widget()->minimumSizeHint().width(), 0};
}

} // namespace platform
