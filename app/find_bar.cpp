/*
 * Runs the page's text search from a small bar. Typing, the arrow buttons, Enter and a finished
 * navigation all lead to find(), which hands the field's text to the browser handle; the answer
 * comes back through findFinished, and showResult() writes it into the label. close() ends the
 * search by sending an empty text. Whether the bar is open is kept nowhere but in its own
 * visibility, which the handlers check before they act on a signal from the handle.
 */
#include "find_bar.h"

#include "browser/browser_view_handle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

using namespace Qt::StringLiterals;
using platform::FindDirection;

namespace {

QToolButton *toolButton(QStyle::StandardPixmap icon, const QString &name, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    // Tab reaches the button, but a click leaves the focus where it is, so typing in the field can
    // go on after using an arrow.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

FindBar::FindBar(platform::BrowserViewHandle &handle, QWidget *parent)
    : QWidget(parent)
    , m_handle(handle)
    , m_field(new QLineEdit(this))
    , m_matches(new QLabel(this))
    , m_previous(toolButton(QStyle::SP_ArrowUp, tr("Previous match"), this))
    , m_next(toolButton(QStyle::SP_ArrowDown, tr("Next match"), this)) {
    setObjectName(u"findBar"_s);
    setAutoFillBackground(true);
    setAccessibleName(tr("Find in page"));
    m_field->setPlaceholderText(tr("Find in page"));
    m_field->setAccessibleName(tr("Find in page"));
    m_field->setClearButtonEnabled(true);
    // Qt's clear button has an icon only: its action's text names it for screen readers.
    if (auto *clear = m_field->findChild<QAction *>(u"_q_qlineeditclearaction"_s))
        clear->setText(tr("Clear"));
    m_field->setMinimumWidth(240);
    m_matches->setTextFormat(Qt::PlainText);
    // Room for three-digit counts is reserved up front, so the arrows beside the label do not
    // shift as the numbers change.
    m_matches->setMinimumWidth(
        m_matches->fontMetrics().horizontalAdvance(tr("%1 of %2").arg(u"000"_s, u"000"_s)));
    auto *closeButton = toolButton(QStyle::SP_TitleBarCloseButton, tr("Close find bar"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_field);
    layout->addWidget(m_matches);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    layout->addStretch();
    layout->addWidget(closeButton);
    setFocusProxy(m_field);

    connect(m_field, &QLineEdit::textChanged, this, [this] { find(FindDirection::Forward); });
    connect(m_previous, &QToolButton::clicked, this, [this] { find(FindDirection::Backward); });
    connect(m_next, &QToolButton::clicked, this, [this] { find(FindDirection::Forward); });
    connect(closeButton, &QToolButton::clicked, this, &FindBar::close);
    connect(&m_handle, &platform::BrowserViewHandle::findFinished, this, &FindBar::showResult);
    // A page loaded while the bar is open is searched too.
    connect(&m_handle, &platform::BrowserViewHandle::loadingStateChanged, this,
            [this](platform::LoadingState state) {
                if (state == platform::LoadingState::NavigationCompleted && isVisible())
                    find(FindDirection::Forward);
            });
    hide();
}

void FindBar::open() {
    // Read before show(), which changes it. With the bar already open only the text is selected
    // again: another forward search for the same text is what the next button does, and would move
    // on to the next match.
    const bool wasOpen = isVisible();
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    if (!wasOpen)
        find(FindDirection::Forward);
}

void FindBar::close() {
    // Without this check a second close would pull the focus to the page again.
    if (isHidden())
        return;
    hide();
    m_matches->clear();
    m_handle.findText(QString(), FindDirection::Forward);
    if (QWidget *page = m_handle.view())
        page->setFocus(Qt::OtherFocusReason);
}

QString FindBar::text() const {
    return m_field->text();
}

QString FindBar::matchesText() const {
    return m_matches->text();
}

void FindBar::find(FindDirection direction) {
    // The label is emptied here because showResult() ignores results while the field is empty.
    if (m_field->text().isEmpty())
        m_matches->clear();
    m_handle.findText(m_field->text(), direction);
}

// A result may arrive after the bar was closed or the field emptied, and must not bring back an
// old count.
void FindBar::showResult(platform::FindResult result) {
    if (isHidden() || m_field->text().isEmpty())
        return;
    m_matches->setText(result.numberOfMatches == 0
                           ? tr("No matches")
                           : tr("%1 of %2").arg(result.activeMatch).arg(result.numberOfMatches));
}

bool FindBar::event(QEvent *event) {
    // Enter and Escape belong to the bar while it has the focus, not to the window's keys.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which
            // keyPressEvent() then handles.
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void FindBar::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        find(event->modifiers() & Qt::ShiftModifier ? FindDirection::Backward : FindDirection::Forward);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
