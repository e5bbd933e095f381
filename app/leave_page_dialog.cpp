/*
 * Builds the question as an alert dialog whose two buttons each yield a bool in a QVariant, and
 * awaits the answer in a coroutine. closeWithPage ties the dialog to the page.
 */
#include "leave_page_dialog.h"

#include "page_prompt.h"

#include <QCoreApplication>

namespace {

// Exists for its name: it is the context under which the translations of these texts are looked
// up.
struct LeavePageDialog {
    Q_DECLARE_TR_FUNCTIONS(LeavePageDialog)
};

} // namespace

QCoro::Task<bool> showLeavePageDialog(QWidget *context, QPointer<platform::BrowserViewHandle> page) {
    auto builder = [page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        return platform::AlertDialog{
            .title = LeavePageDialog::tr("Leave this page?"),
            .content = {LeavePageDialog::tr("Changes you made may not be saved.")},
            .actions = {closingWith(LeavePageDialog::tr("Stay"), dialogContext,
                                    [] { return QVariant(false); }),
                        closingWith(LeavePageDialog::tr("Leave"), dialogContext,
                                    [] { return QVariant(true); })},
            // Enter keeps the page: leaving loses what the user has not saved.
            .mainAction = 0,
            .actionsArmDelay = pagePromptArmDelay,
        };
    };
    const std::optional<bool> leave = co_await platform::showDialog<bool>(context, builder);
    // An empty optional counts as Stay, so a page is left only on an explicit answer.
    co_return leave.value_or(false);
}
