/*
 * Offers a QLabel's text to screen readers through Qt's text interface, on top of the usual widget
 * one. Qt reaches it through interface_cast(), and the text, its length and its attribute range
 * are read from the label on each call, so a changed label needs no update here.
 */
#include "toolkit/accessible_text_label.h"

#include <QLabel>

namespace platform {

AccessibleTextLabel::AccessibleTextLabel(QLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText) {}

void *AccessibleTextLabel::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString AccessibleTextLabel::text(QAccessible::Text type) const {
    // A name set on the widget wins over the label's own text.
    if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
        return labelText();
    return QAccessibleWidget::text(type);
}

QString AccessibleTextLabel::labelText() const {
    return static_cast<const QLabel *>(widget())->text();
}

// Read only, without a caret or a selection.
void AccessibleTextLabel::selection(int, int *startOffset, int *endOffset) const {
    *startOffset = *endOffset = 0;
}

int AccessibleTextLabel::selectionCount() const {
    return 0;
}

void AccessibleTextLabel::addSelection(int, int) {}

void AccessibleTextLabel::removeSelection(int) {}

void AccessibleTextLabel::setSelection(int, int, int) {}

int AccessibleTextLabel::cursorPosition() const {
    return 0;
}

void AccessibleTextLabel::setCursorPosition(int) {}

QString AccessibleTextLabel::text(int startOffset, int endOffset) const {
    const QString whole = labelText();
    const qsizetype start = qBound(qsizetype(0), qsizetype(startOffset), whole.size());
    // A negative end means the end of the text, and start as the lower bound keeps the length from
    // going negative. For "Hello", 1 to 3 gives "el", 2 to -1 gives "llo", and 4 to 2 gives
    // nothing.
    const qsizetype end = endOffset < 0 ? whole.size() : qBound(start, qsizetype(endOffset), whole.size());
    return whole.mid(start, end - start);
}

int AccessibleTextLabel::characterCount() const {
    return int(labelText().size());
}

QRect AccessibleTextLabel::characterRect(int) const {
    return {};
}

int AccessibleTextLabel::offsetAtPoint(const QPoint &) const {
    return -1;
}

void AccessibleTextLabel::scrollToSubstring(int, int) {}

// Reports the whole text as one run without attributes, whatever the offset.
QString AccessibleTextLabel::attributes(int, int *startOffset, int *endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace platform
