/*
 * Joins screens and windows into one list of labelled choices, shows it in an alert and returns
 * the position picked. The buttons answer with a QVariant, where an invalid one stands for Cancel.
 */
#include "display_share_dialog.h"

#include "page_prompt.h"

#include <QCoreApplication>

namespace {

struct DisplayShareDialog {
    Q_DECLARE_TR_FUNCTIONS(DisplayShareDialog)
};

} // namespace

QCoro::Task<std::optional<qsizetype>> showDisplayShareDialog(QWidget *context,
                                                             platform::DisplayShareRequest request,
                                                             QPointer<platform::BrowserViewHandle> page) {
    // Screens come first, then windows, and the result indexes this joined list: with 2 screens
    // and 3 windows, index 3 is the second window. Callers must count in the same order.
    QStringList choices;
    for (const QString &screen : request.screens)
        choices << DisplayShareDialog::tr("Screen: %1").arg(screen);
    for (const QString &window : request.windows)
        choices << DisplayShareDialog::tr("Window: %1").arg(window);
    auto builder = [request, choices, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        platform::AlertDialog dialog{
            .title = DisplayShareDialog::tr("Share your screen"),
            .content = {choices.isEmpty()
                            ? DisplayShareDialog::tr("There is no screen or window to share.")
                            : DisplayShareDialog::tr("Choose what %1 sees.").arg(pageHost(request.origin))},
            .actions = {closingWith(DisplayShareDialog::tr("Cancel"), dialogContext,
                                    [] { return QVariant(); })},
            .choices = choices,
            // Shown right after the user allowed the share: a second click must not share at once.
            .actionsArmDelay = pagePromptArmDelay,
        };
        // Share is offered only when there is something to choose; with an empty list Cancel is
        // the sole button, so no index can come back.
        if (!choices.isEmpty())
            dialog.actions << closingWith(DisplayShareDialog::tr("Share"), dialogContext, [dialogContext] {
                return QVariant::fromValue(qsizetype(platform::dialogChoice(dialogContext)));
            });
        return dialog;
    };
    const std::optional<QVariant> result = co_await platform::showDialog(context, builder);
    // Tests validity rather than the number, since index 0 is a real choice.
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return result->value<qsizetype>();
}
