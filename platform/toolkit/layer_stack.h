#pragma once

#include <QList>
#include <QWidget>

namespace platform {

// Layers from the top-left corner, the first at the bottom. A layer that expands vertically fills
// the stack; any other spans its width at its own height.
class LayerStack : public QWidget {
    Q_OBJECT

public:
    explicit LayerStack(QList<QWidget *> layers, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void placeLayers();

    QList<QWidget *> m_layers;
};

} // namespace platform
