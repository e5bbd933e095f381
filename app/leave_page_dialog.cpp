#include "leave_page_dialog.h"

#include "page_prompt.h"

using namespace Qt::StringLiterals;

QCoro::Task<bool> showLeavePageDialog(QWidget *context, QPointer<platform::BrowserViewHandle> page) {
    auto builder = [page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        return platform::AlertDialog{
            .title = u"Leave this page?"_s,
            .content = {u"Changes you made may not be saved."_s},
            .actions = {closingWith(u"Stay"_s, dialogContext, [] { return QVariant(false); }),
                        closingWith(u"Leave"_s, dialogContext, [] { return QVariant(true); })},
            // Enter keeps the page: leaving loses what the user has not saved.
            .mainAction = 0,
            .actionsArmDelay = pagePromptArmDelay,
        };
    };
    const std::optional<bool> leave = co_await platform::showDialog<bool>(context, builder);
    co_return leave.value_or(false);
}
