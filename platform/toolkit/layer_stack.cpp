/*
 * Stacks the given widgets as children and places them again whenever the stack resizes or a
 * layer's layout asks for it.
 */
#include "toolkit/layer_stack.h"

#include <QEvent>

namespace platform {

LayerStack::LayerStack(QList<QWidget *> layers, QWidget *parent)
    : QWidget(parent)
    , m_layers(std::move(layers)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (QWidget *layer : std::as_const(m_layers)) {
        layer->setParent(this);
        // Raising each in turn leaves the last one on top.
        layer->raise();
    }
}

void LayerStack::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeLayers();
}

bool LayerStack::event(QEvent *event) {
    // A layer whose content changed asks for a new height.
    if (event->type() == QEvent::LayoutRequest)
        placeLayers();
    return QWidget::event(event);
}

void LayerStack::placeLayers() {
    for (QWidget *layer : std::as_const(m_layers)) {
        // Expanding and MinimumExpanding both carry this flag. In an 800x600 stack they get
        // 800x600, while a fixed layer with a hint 4 high gets 800x4.
        const bool fills = layer->sizePolicy().verticalPolicy() & QSizePolicy::ExpandFlag;
        layer->setGeometry(0, 0, width(), fills ? height() : layer->sizeHint().height());
    }
}

} // namespace platform
