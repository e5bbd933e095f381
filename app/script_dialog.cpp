/*
 * Shows one script dialog of a page and resolves to the user's answer. One builder serves all
 * kinds: it starts with the page's host as the title, then adds a field or plain text and the
 * buttons the request calls for, with OK last. An ending without a result gives the same default
 * answer as Cancel.
 */
#include "script_dialog.h"

#include "page_prompt.h"

#include <QCoreApplication>

using platform::ScriptDialogAnswer;
using platform::ScriptDialogKind;

namespace {

struct ScriptDialog {
    Q_DECLARE_TR_FUNCTIONS(ScriptDialog)
};

} // namespace

QCoro::Task<ScriptDialogAnswer> showScriptDialog(QWidget *context, platform::ScriptDialogRequest request,
                                                 QPointer<platform::BrowserViewHandle> page) {
    auto builder = [request, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        platform::AlertDialog dialog{.title = pageHost(request.origin),
                                     .actionsArmDelay = pagePromptArmDelay};
        // In a prompt the message labels the field, which starts with the default text, and no
        // content is set.
        if (request.kind == ScriptDialogKind::Prompt)
            dialog.fields = {{request.message, request.defaultText}};
        else
            dialog.content = {request.message};
        if (request.offerSilence) {
            dialog.actions << closingWith(
                ScriptDialog::tr("Don't show more dialogs from this page"), dialogContext,
                [] { return QVariant::fromValue(ScriptDialogAnswer{.silence = true}); });
        }
        if (request.kind != ScriptDialogKind::Alert) {
            dialog.actions << closingWith(ScriptDialog::tr("Cancel"), dialogContext,
                                          [] { return QVariant::fromValue(ScriptDialogAnswer{}); });
        }
        // Taken before OK is appended, so it is OK's index: 0 for a plain alert, 2 when both the
        // silence button and Cancel stand before it.
        dialog.mainAction = int(dialog.actions.size());
        // The field is read when the action runs, not when the dialog is built; without a field,
        // value(0) gives an empty string.
        dialog.actions << closingWith(ScriptDialog::tr("OK"), dialogContext, [dialogContext] {
            return QVariant::fromValue(ScriptDialogAnswer{
                .accepted = true, .text = platform::dialogFieldTexts(dialogContext).value(0)});
        });
        return dialog;
    };
    const std::optional<ScriptDialogAnswer> answer =
        co_await platform::showDialog<ScriptDialogAnswer>(context, builder);
    co_return answer.value_or(ScriptDialogAnswer{});
}
