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

struct AlertDialog {
    QString title;
    // Lines, one under the other, aligned at the leading edge.
    QStringList content;
    // Buttons in a row at the trailing edge, in this order.
    QList<DialogAction> actions;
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
