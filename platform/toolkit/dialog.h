#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

struct DialogAction {
    QString label;
    std::function<void()> onPressed;
};

// A line of text the user fills in, under the content.
struct DialogField {
    // Shown above the field and read out as its name.
    QString label{};
    QString text{};
    // For passwords: what is typed is not shown.
    bool masked = false;
};

struct AlertDialog {
    QString title{};
    // Lines, one under the other, aligned at the leading edge.
    QStringList content{};
    // Buttons in a row at the trailing edge, in this order.
    QList<DialogAction> actions{};
    // Fields under the content, in this order; the first has the focus when the dialog appears.
    QList<DialogField> fields{};
    // One of these may be chosen, the first at first (radio buttons under the content).
    QStringList choices{};
    // The index of the action that has the focus when there is no field, and that Enter in a field
    // presses; -1: the first action has the focus and Enter in a field does nothing.
    int mainAction = -1;
    // The actions take no press for this long after the dialog appears, so a click or key meant for
    // what was there before cannot answer it.
    std::chrono::milliseconds actionsArmDelay{0};
};

// dialogContext is a widget inside the dialog's route: Navigator::of(dialogContext) holds the dialog.
using DialogBuilder = std::function<AlertDialog(QWidget *dialogContext)>;

// Pushes a modal dialog route onto Navigator::of(context) and completes with the result the route is
// popped with: nullopt when popped without one, by a click on the barrier, by Escape, or when the
// navigator goes away first. Throws std::logic_error at once when context has no navigator.
QCoro::Task<std::optional<QVariant>> showDialog(QWidget *context, DialogBuilder builder);

// What the user has typed into the fields of the dialog that holds dialogContext, in their order.
QStringList dialogFieldTexts(const QWidget *dialogContext);
// The index of the chosen choice of that dialog; -1 when it has none.
int dialogChoice(const QWidget *dialogContext);

namespace detail {
template <typename T> QCoro::Task<std::optional<T>> resultAs(QCoro::Task<std::optional<QVariant>> result) {
    std::optional<QVariant> value = co_await std::move(result);
    if (!value)
        co_return std::nullopt;
    co_return value->template value<T>();
}
} // namespace detail

// As above, with the result taken as a T (QVariant::value<T>).
template <typename T> QCoro::Task<std::optional<T>> showDialog(QWidget *context, DialogBuilder builder) {
    return detail::resultAs<T>(showDialog(context, std::move(builder)));
}

} // namespace platform
