#include "permission_prompt.h"

#include "page_prompt.h"
#include "toolkit/dialog.h"

#include <QCoreApplication>

using platform::PermissionDecision;

namespace {

struct PermissionPrompt {
    Q_DECLARE_TR_FUNCTIONS(PermissionPrompt)
};

} // namespace

QCoro::Task<PermissionDecision> showPermissionPrompt(QWidget *context, platform::PermissionKind kind,
                                                     QPointer<platform::BrowserViewHandle> page) {
    const QString text =
        PermissionPrompt::tr("WebView has requested permission '%1'").arg(platform::toString(kind));
    auto builder = [text, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        auto answer = [dialogContext](const QString &label, PermissionDecision decision) {
            return closingWith(label, dialogContext, [decision] { return QVariant::fromValue(decision); });
        };
        return platform::AlertDialog{
            .title = PermissionPrompt::tr("WebView permission requested"),
            .content = {text},
            .actions = {answer(PermissionPrompt::tr("Deny"), PermissionDecision::Deny),
                        answer(PermissionPrompt::tr("Allow"), PermissionDecision::Allow)},
            .actionsArmDelay = pagePromptArmDelay,
        };
    };
    const std::optional<PermissionDecision> decision =
        co_await platform::showDialog<PermissionDecision>(context, builder);
    co_return decision.value_or(PermissionDecision::None);
}
