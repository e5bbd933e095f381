#pragma once

#include <QAccessibleWidget>

class QLabel;

namespace platform {

// A label of plain text that screen readers read as text: by line, word or character, as they read
// a document, rather than as one name however long it is.
class AccessibleTextLabel : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleTextLabel(QLabel *label);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QString labelText() const;
};

} // namespace platform
