#pragma once

#include <QPushButton>

namespace platform {

// A flat button that is only its label, tinted while hovered or focused. Enter, Return and Space
// press it when it has focus; it never becomes a default button that Enter presses from elsewhere.
class TextButton : public QPushButton {
    Q_OBJECT

public:
    // The label is shown as it is: an '&' in it is a character, not a mnemonic.
    explicit TextButton(const QString &label, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform
