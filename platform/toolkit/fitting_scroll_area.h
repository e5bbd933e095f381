#pragma once

#include <QScrollArea>

namespace platform {

// Scrolls its content only where it gets less height than the content needs at its width; given
// that height it lays out, and looks, as the content alone would (its height follows its width).
class FittingScrollArea : public QScrollArea {
    Q_OBJECT

public:
    explicit FittingScrollArea(QWidget *content, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override;
    // The content's whole height at this width, however much it is given.
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace platform
