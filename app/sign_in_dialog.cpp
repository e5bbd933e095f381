/*
 * Asks for credentials in a two-field dialog and hands them back as a coroutine's result.
 * explanation() turns the request into the text lines, the "Sign in" action packs both fields into
 * Credentials, and the coroutine unpacks them from the QVariant that comes back.
 */
#include "sign_in_dialog.h"

#include "page_prompt.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using platform::Credentials;

namespace {

struct SignInDialog {
    Q_DECLARE_TR_FUNCTIONS(SignInDialog)
};

// The order is fixed: who asks, the realm if there is one, the warning about the connection, then
// the failed attempt. A retry for a proxy with a realm gives three lines, as the connection
// warning is for sites only.
QStringList explanation(const platform::AuthenticationRequest &request) {
    QStringList lines;
    if (request.proxy)
        lines << SignInDialog::tr("The proxy %1 asks for a user name and password.").arg(request.proxyHost);
    else
        lines << SignInDialog::tr("%1 asks for a user name and password.").arg(pageHost(request.url));
    if (!request.realm.isEmpty())
        lines << SignInDialog::tr("It says: “%1”").arg(request.realm);
    // QUrl keeps the scheme in lower case, so a plain comparison is enough.
    if (!request.proxy && request.url.scheme() != u"https"_s)
        lines << SignInDialog::tr(
            "The connection to this site is not private: others on the network can read the password.");
    if (request.retry)
        lines << SignInDialog::tr("The user name or password was not accepted. Try again.");
    return lines;
}

} // namespace

QCoro::Task<std::optional<Credentials>> showSignInDialog(QWidget *context,
                                                         platform::AuthenticationRequest request,
                                                         QPointer<platform::BrowserViewHandle> page) {
    auto builder = [request, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        return platform::AlertDialog{
            .title = SignInDialog::tr("Sign in"),
            .content = explanation(request),
            .actions = {closingWith(SignInDialog::tr("Cancel"), dialogContext, [] { return QVariant(); }),
                        closingWith(
                            SignInDialog::tr("Sign in"), dialogContext,
                            [dialogContext] {
                                // The indexes follow the order of the fields below: 0 is the user
                                // name, 1 the password. Changing that order means changing them
                                // here too.
                                const QStringList texts = platform::dialogFieldTexts(dialogContext);
                                return QVariant::fromValue(Credentials{texts.value(0), texts.value(1)});
                            })},
            .fields = {{SignInDialog::tr("User name"), {}}, {SignInDialog::tr("Password"), {}, true}},
            .mainAction = 1,
        };
    };
    const std::optional<QVariant> result = co_await platform::showDialog(context, builder);
    // Cancel's result is an invalid QVariant, which cannot convert to Credentials, so it leaves by
    // the same way as a dialog closed without a result.
    if (!result || !result->canConvert<Credentials>())
        co_return std::nullopt;
    co_return result->value<Credentials>();
}
