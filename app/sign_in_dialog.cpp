#include "sign_in_dialog.h"

#include "page_prompt.h"

using namespace Qt::StringLiterals;
using platform::Credentials;

namespace {

QStringList explanation(const platform::AuthenticationRequest &request) {
    QStringList lines;
    if (request.proxy)
        lines << u"The proxy %1 asks for a user name and password."_s.arg(request.proxyHost);
    else
        lines << u"%1 asks for a user name and password."_s.arg(pageHost(request.url));
    if (!request.realm.isEmpty())
        lines << u"It says: \u201C%1\u201D"_s.arg(request.realm);
    if (!request.proxy && request.url.scheme() != u"https"_s)
        lines
            << u"The connection to this site is not private: others on the network can read the password."_s;
    if (request.retry)
        lines << u"The user name or password was not accepted. Try again."_s;
    return lines;
}

} // namespace

QCoro::Task<std::optional<Credentials>> showSignInDialog(QWidget *context,
                                                         platform::AuthenticationRequest request,
                                                         QPointer<platform::BrowserViewHandle> page) {
    auto builder = [request, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        return platform::AlertDialog{
            .title = u"Sign in"_s,
            .content = explanation(request),
            .actions = {closingWith(u"Cancel"_s, dialogContext, [] { return QVariant(); }),
                        closingWith(
                            u"Sign in"_s, dialogContext,
                            [dialogContext] {
                                const QStringList texts = platform::dialogFieldTexts(dialogContext);
                                return QVariant::fromValue(Credentials{texts.value(0), texts.value(1)});
                            })},
            .fields = {{u"User name"_s, {}}, {u"Password"_s, {}, true}},
            .mainAction = 1,
        };
    };
    const std::optional<QVariant> result = co_await platform::showDialog(context, builder);
    if (!result || !result->canConvert<Credentials>())
        co_return std::nullopt;
    co_return result->value<Credentials>();
}
