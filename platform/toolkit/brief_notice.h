#pragma once

#include <QTimer>
#include <QWidget>

namespace platform {

// A short text shown for a moment near the top of the area it covers, over whatever is below;
// clicks go through it. Made to be a layer of a LayerStack that fills the stack.
class BriefNotice final : public QWidget {
    Q_OBJECT

public:
    explicit BriefNotice(QWidget *parent = nullptr);

    // Shows `text`, replacing what was shown, and hides it after a moment.
    void showText(const QString &text);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QTimer m_hide;
};

} // namespace platform
