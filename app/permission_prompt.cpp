#include "permission_prompt.h"

#include "page_prompt.h"
#include "toolkit/dialog.h"

using namespace Qt::StringLiterals;
using platform::PermissionDecision;

QCoro::Task<PermissionDecision> showPermissionPrompt(QWidget *context, platform::PermissionKind kind,
                                                     QPointer<platform::BrowserViewHandle> page) {
    const QString text = u"WebView has requested permission '"_s + platform::toString(kind) + u"'"_s;
    auto builder = [text, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        auto answer = [dialogContext](const QString &label, PermissionDecision decision) {
            return closingWith(label, dialogContext, [decision] { return QVariant::fromValue(decision); });
        };
        return platform::AlertDialog{
            .title = u"WebView permission requested"_s,
            .content = {text},
            .actions = {answer(u"Deny"_s, PermissionDecision::Deny),
                        answer(u"Allow"_s, PermissionDecision::Allow)},
            .actionsArmDelay = pagePromptArmDelay,
        };
    };
    const std::optional<PermissionDecision> decision =
        co_await platform::showDialog<PermissionDecision>(context, builder);
    co_return decision.value_or(PermissionDecision::None);
}
