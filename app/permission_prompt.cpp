#include "permission_prompt.h"

#include "browser/browser_view_handle.h"
#include "toolkit/close_dialog.h"
#include "toolkit/dialog.h"
#include "toolkit/navigator.h"

using namespace Qt::StringLiterals;
using platform::PermissionDecision;

namespace {

// Long enough that a double click meant for the page cannot land on the prompt's buttons.
constexpr std::chrono::milliseconds promptArmDelay{500};

platform::DialogAction answer(const QString &label, PermissionDecision decision, QWidget *dialogContext) {
    return {label, [dialogContext, decision] {
                // The navigator that holds the prompt, which is its top route while it can be pressed.
                if (platform::Navigator *navigator = platform::Navigator::of(dialogContext))
                    navigator->pop(QVariant::fromValue(decision));
            }};
}

} // namespace

QCoro::Task<PermissionDecision> showPermissionPrompt(QWidget *context, platform::PermissionKind kind,
                                                     const platform::BrowserViewHandle *page) {
    const QString text = u"WebView has requested permission '"_s + platform::toString(kind) + u"'"_s;
    auto builder = [text, page](QWidget *dialogContext) {
        if (page)
            platform::closeDialogOn(dialogContext, page, &platform::BrowserViewHandle::pageGone);
        return platform::AlertDialog{
            u"WebView permission requested"_s,
            {text},
            {answer(u"Deny"_s, PermissionDecision::Deny, dialogContext),
             answer(u"Allow"_s, PermissionDecision::Allow, dialogContext)},
            promptArmDelay,
        };
    };
    const std::optional<PermissionDecision> decision =
        co_await platform::showDialog<PermissionDecision>(context, builder);
    co_return decision.value_or(PermissionDecision::None);
}
