#include "toolkit/dialog_card.h"

#include "toolkit/accessible_text_label.h"
#include "toolkit/fitting_scroll_area.h"
#include "toolkit/text_button.h"

#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace platform {
namespace {

constexpr int padding = 24;
constexpr int titleGap = 16;
constexpr int lineGap = 4;
constexpr int actionsGap = 24;
constexpr int actionSpacing = 8;
constexpr int maximumCardWidth = 560;
// Space kept between the card and the edges of the area it is centred in.
constexpr int horizontalMargin = 40;
constexpr int verticalMargin = 24;
constexpr int fieldGap = 12;

// The card's texts are read as text: a page's can be pages long.
const QStringList readTextNames{u"dialogContent"_s, u"dialogFieldLabel"_s};

QAccessibleInterface *accessibleCard(const QString &className, QObject *object) {
    if (className == QLatin1String(DialogCard::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Dialog);
    if (className == u"QLabel"_s && object && readTextNames.contains(object->objectName()))
        return new AccessibleTextLabel(static_cast<QLabel *>(object));
    return nullptr;
}

// Texts come from the application as they are: never rich text. Named before it has a text: its
// accessibility is made with the first change it reports.
QLabel *plainLabel(const QString &text, QWidget *parent, const QString &name = {}) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

} // namespace

DialogCard::DialogCard(const AlertDialog &dialog, QWidget *parent)
    : QWidget(parent) {
    static const bool accessibilityInstalled = (QAccessible::installFactory(accessibleCard), true);
    Q_UNUSED(accessibilityInstalled);

    setObjectName(u"dialogCard"_s);
    setAccessibleName(dialog.title);
    setAccessibleDescription(dialog.content.join(u'\n'));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);

    if (!dialog.title.isEmpty()) {
        QLabel *title = plainLabel(dialog.title, this);
        title->setObjectName(u"dialogTitle"_s);
        QFont font = title->font();
        font.setBold(true);
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * 1.3);
        else
            font.setPixelSize(font.pixelSize() * 13 / 10);
        title->setFont(font);
        layout->addWidget(title);
    }

    // The content, fields and choices scroll together where the window is too small for them.
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    if (!dialog.content.isEmpty()) {
        auto *lines = new QVBoxLayout;
        lines->setSpacing(lineGap);
        for (const QString &line : dialog.content) {
            QLabel *label = plainLabel(line, body, u"dialogContent"_s);
            lines->addWidget(label);
            m_lines.append(label);
        }
        bodyLayout->addLayout(lines);
    }

    if (!dialog.fields.isEmpty()) {
        if (bodyLayout->count() > 0)
            bodyLayout->addSpacing(titleGap);
        auto *fields = new QVBoxLayout;
        fields->setSpacing(lineGap);
        for (const DialogField &field : dialog.fields) {
            if (!m_fields.isEmpty())
                fields->addSpacing(fieldGap - lineGap);
            QLabel *label = plainLabel(field.label, body, u"dialogFieldLabel"_s);
            auto *edit = new QLineEdit(field.text, body);
            edit->setObjectName(u"dialogField"_s);
            edit->setAccessibleName(field.label);
            if (field.masked)
                edit->setEchoMode(QLineEdit::Password);
            fields->addWidget(label);
            fields->addWidget(edit);
            m_fields.append(edit);
            m_focusChain.append(edit);
        }
        bodyLayout->addLayout(fields);
    }

    if (!dialog.choices.isEmpty()) {
        if (bodyLayout->count() > 0)
            bodyLayout->addSpacing(titleGap);
        m_choices = new QButtonGroup(this);
        auto *choices = new QVBoxLayout;
        choices->setSpacing(lineGap);
        for (const QString &text : dialog.choices) {
            auto *choice = new QRadioButton(QString(text).replace(u'&', u"&&"_s), body);
            choice->setObjectName(u"dialogChoice"_s);
            choice->setAccessibleName(text);
            m_choices->addButton(choice, int(m_choices->buttons().size()));
            choices->addWidget(choice);
            m_focusChain.append(choice);
        }
        m_choices->buttons().constFirst()->setChecked(true);
        bodyLayout->addLayout(choices);
    }

    if (bodyLayout->count() > 0) {
        if (layout->count() > 0)
            layout->addSpacing(titleGap);
        m_body = new FittingScrollArea(body, this);
        m_body->setObjectName(u"dialogBody"_s);
        // Taken by Tab only while it scrolls, so that the keys can scroll it.
        m_body->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(m_body);
        // Fields and choices that take the focus come into view.
        for (QWidget *control : std::as_const(m_focusChain))
            control->installEventFilter(this);
        m_focusChain.prepend(m_body);
    } else {
        delete body;
    }

    if (!dialog.actions.isEmpty()) {
        if (layout->count() > 0)
            layout->addSpacing(actionsGap);
        auto *row = new QHBoxLayout;
        row->setSpacing(actionSpacing);
        row->addStretch();
        for (const DialogAction &action : dialog.actions) {
            auto *button = new TextButton(action.label, this);
            button->setObjectName(u"dialogAction"_s);
            connect(button, &QPushButton::clicked, button, [onPressed = action.onPressed] {
                if (onPressed)
                    onPressed();
            });
            row->addWidget(button);
            m_buttons.append(button);
            m_focusChain.append(button);
        }
        layout->addLayout(row);
    }

    if (dialog.mainAction >= 0 && dialog.mainAction < dialog.actions.size()) {
        m_mainAction = dialog.mainAction;
        // Enter in a field clicks the main action, which takes no click before it is armed.
        for (QLineEdit *field : std::as_const(m_fields)) {
            connect(field, &QLineEdit::returnPressed, this, [this] {
                armIfDue();
                m_buttons.at(m_mainAction)->click();
            });
        }
    }

    if (dialog.actionsArmDelay.count() > 0 && !m_buttons.isEmpty()) {
        m_armed = false;
        m_armDelay = dialog.actionsArmDelay;
        m_shown.start();
        for (QPushButton *button : std::as_const(m_buttons)) {
            button->setEnabled(false);
            button->installEventFilter(this);
        }
        QTimer::singleShot(m_armDelay, this, &DialogCard::arm);
    }
}

bool DialogCard::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress && m_buttons.contains(watched))
        armIfDue();
    if (event->type() == QEvent::FocusIn && m_body && m_body->isAncestorOf(static_cast<QWidget *>(watched)))
        m_body->ensureWidgetVisible(static_cast<QWidget *>(watched));
    return QWidget::eventFilter(watched, event);
}

void DialogCard::armIfDue() {
    // A press once the delay has passed counts, even when the event loop was too busy to arm in time.
    if (!m_armed && m_shown.elapsed() >= m_armDelay.count())
        arm();
}

void DialogCard::arm() {
    if (std::exchange(m_armed, true))
        return;
    for (QPushButton *button : std::as_const(m_buttons))
        button->setEnabled(true);
    // A disabled action could not hold the focus: the card kept it meanwhile.
    if (window()->focusWidget() == this)
        firstFocus()->setFocus(Qt::OtherFocusReason);
    Q_EMIT armed();
}

QWidget *DialogCard::firstFocus() {
    if (!m_fields.isEmpty())
        return m_fields.constFirst();
    QWidget *action = this;
    if (m_mainAction >= 0)
        action = m_buttons.at(m_mainAction);
    else if (!m_buttons.isEmpty())
        action = m_buttons.constFirst();
    return action->isEnabled() ? action : this;
}

void DialogCard::setContent(const QStringList &content) {
    for (qsizetype i = 0; i < qMin(content.size(), m_lines.size()); ++i)
        m_lines.at(i)->setText(content.at(i));
    setAccessibleDescription(content.join(u'\n'));
}

void DialogCard::centreIn(const QSize &area, int leastWidth) {
    const int available = qMax(0, area.width() - 2 * horizontalMargin);
    const int preferred = qBound(leastWidth, sizeHint().width(), maximumCardWidth);
    const int cardWidth = qMin(preferred, available);
    const int cardHeight = fitHeight(cardWidth, area.height() - 2 * verticalMargin);
    // A card taller than the area starts at the top margin rather than above the edge.
    const int top = qMax(verticalMargin, (area.height() - cardHeight) / 2);
    setGeometry((area.width() - cardWidth) / 2, top, cardWidth, cardHeight);
}

int DialogCard::fitHeight(int width, int available) {
    if (!m_body)
        return hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    const int bodyWidth = width - 2 * padding;
    const int whole = m_body->heightForWidth(bodyWidth);
    const int rest = heightForWidth(width) - qMin(whole, m_body->maximumHeight());
    // At least a few lines of it stay in view, however small the window.
    const int least = 3 * fontMetrics().lineSpacing();
    const int fitting = qMax(least, available - rest);
    const bool scrolls = whole > fitting;
    const int cap = scrolls ? fitting : QWIDGETSIZE_MAX;
    // Only a change: each one asks the overlay to place the card again.
    if (m_body->maximumHeight() != cap)
        m_body->setMaximumHeight(cap);
    m_body->setFocusPolicy(scrolls ? Qt::TabFocus : Qt::NoFocus);
    return rest + qMin(whole, cap);
}

void DialogCard::paintShadow(QPainter &painter, const QRectF &geometry) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int spread = 1; spread <= 4; ++spread) {
        painter.setBrush(QColor(0, 0, 0, 24));
        painter.drawRoundedRect(geometry.adjusted(-spread, -spread + 2, spread, spread + 2),
                                cornerRadius + spread, cornerRadius + spread);
    }
    painter.restore();
}

QStringList DialogCard::fieldTexts() const {
    QStringList texts;
    for (const QLineEdit *field : m_fields)
        texts << field->text();
    return texts;
}

int DialogCard::choice() const {
    return m_choices ? m_choices->checkedId() : -1;
}

void DialogCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = palette().color(QPalette::Shadow);
    border.setAlpha(64);
    painter.setPen(border);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void DialogCard::mousePressEvent(QMouseEvent *event) {
    // A press on the card is not one on the barrier around it.
    event->accept();
}

bool DialogCard::focusNextPrevChild(bool next) {
    // Tab and Backtab go round the fields, choices and armed actions and never leave the dialog.
    const auto count = m_focusChain.size();
    auto index = m_focusChain.indexOf(focusWidget());
    for (qsizetype step = 0; step < count; ++step) {
        index = index < 0 ? (next ? 0 : count - 1) : (index + (next ? 1 : count - 1)) % count;
        QWidget *candidate = m_focusChain.at(index);
        // The body only while it scrolls.
        const bool takes = candidate != m_body || (m_body->focusPolicy() & Qt::TabFocus);
        if (candidate->isEnabled() && takes) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace platform
