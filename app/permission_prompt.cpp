/*
 * Turns one permission request into a two-button dialog and waits for the answer as a coroutine.
 * The text lines are put together before the dialog exists; a builder then ties the dialog to the
 * page and makes one closing action for each of the two decisions. The decision travels back as
 * the dialog's result, wrapped in a QVariant.
 */
#include "permission_prompt.h"

#include "page_prompt.h"
#include "toolkit/dialog.h"

#include <QCoreApplication>

using platform::PermissionDecision;
using platform::PermissionDetail;

namespace {

struct PermissionPrompt {
    Q_DECLARE_TR_FUNCTIONS(PermissionPrompt)
};

// What the request is in plain words; empty where the kind's text form already says it.
QString plainWords(PermissionDetail detail) {
    switch (detail) {
    case PermissionDetail::None:
        return {};
    case PermissionDetail::ScreenShare:
        return PermissionPrompt::tr("It asks to share your screen or a window; you choose which next.");
    case PermissionDetail::ScreenAndSoundShare:
        return PermissionPrompt::tr(
            "It asks to share your screen or a window, with its sound; you choose which next.");
    case PermissionDetail::WholeScreenShare:
        return PermissionPrompt::tr("It asks to share your whole screen.");
    case PermissionDetail::WholeScreenAndSoundShare:
        return PermissionPrompt::tr("It asks to share your whole screen and your computer's sound.");
    case PermissionDetail::PointerLock:
        return PermissionPrompt::tr("It asks to hide your mouse pointer and take all its movements.");
    case PermissionDetail::LocalFonts:
        return PermissionPrompt::tr("It asks to see the fonts installed on this computer.");
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when PermissionDetail grows. A value outside the enum would be undefined behaviour.
    Q_UNREACHABLE();
}

} // namespace

QCoro::Task<PermissionDecision> showPermissionPrompt(QWidget *context, QUrl origin,
                                                     platform::PermissionKind kind, PermissionDetail detail,
                                                     QPointer<platform::BrowserViewHandle> page) {
    // Built before the coroutine suspends, so the builder holds finished text and needs neither
    // origin nor kind.
    QStringList lines{
        PermissionPrompt::tr("WebView has requested permission '%1'").arg(platform::toString(kind)),
        PermissionPrompt::tr("Site: %1").arg(pageHost(origin))};
    if (const QString words = plainWords(detail); !words.isEmpty())
        lines << words;
    // Captures by value: the builder has its own copy of the lines, and the page pointer turns
    // null if the page is destroyed first.
    auto builder = [lines, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        auto answer = [dialogContext](const QString &label, PermissionDecision decision) {
            return closingWith(label, dialogContext, [decision] { return QVariant::fromValue(decision); });
        };
        return platform::AlertDialog{
            .title = PermissionPrompt::tr("WebView permission requested"),
            .content = lines,
            .actions = {answer(PermissionPrompt::tr("Deny"), PermissionDecision::Deny),
                        answer(PermissionPrompt::tr("Allow"), PermissionDecision::Allow)},
            .actionsArmDelay = pagePromptArmDelay,
        };
    };
    const std::optional<PermissionDecision> decision =
        co_await platform::showDialog<PermissionDecision>(context, builder);
    // An ending without a press stays distinct from Deny, so the caller can tell a refusal from no
    // answer.
    co_return decision.value_or(PermissionDecision::None);
}
