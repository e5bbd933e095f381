#include "client_certificate_dialog.h"

#include "page_prompt.h"

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<qsizetype>>
showClientCertificateDialog(QWidget *context, platform::ClientCertificateRequest request,
                            QPointer<platform::BrowserViewHandle> page) {
    auto builder = [request, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        return platform::AlertDialog{
            .title = u"Choose a certificate"_s,
            .content = {u"%1 asks for a certificate that identifies you."_s.arg(pageHost(request.host))},
            .actions = {closingWith(u"Continue without"_s, dialogContext, [] { return QVariant(); }),
                        closingWith(u"Send certificate"_s, dialogContext,
                                    [dialogContext] {
                                        return QVariant::fromValue(
                                            qsizetype(platform::dialogChoice(dialogContext)));
                                    })},
            .choices = request.certificates,
            .mainAction = 1,
        };
    };
    const std::optional<QVariant> result = co_await platform::showDialog(context, builder);
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return result->value<qsizetype>();
}
