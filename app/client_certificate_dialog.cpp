/*
 * Builds an alert with the certificates as choices and waits for its answer. That travels as a
 * QVariant: an index from one button, an invalid value from the other. An invalid value and no
 * result at all both end as no certificate.
 */
#include "client_certificate_dialog.h"

#include "page_prompt.h"

#include <QCoreApplication>

namespace {

struct ClientCertificateDialog {
    Q_DECLARE_TR_FUNCTIONS(ClientCertificateDialog)
};

} // namespace

QCoro::Task<std::optional<qsizetype>>
showClientCertificateDialog(QWidget *context, platform::ClientCertificateRequest request,
                            QPointer<platform::BrowserViewHandle> page) {
    auto builder = [request, page](QWidget *dialogContext) {
        closeWithPage(dialogContext, page);
        return platform::AlertDialog{
            .title = ClientCertificateDialog::tr("Choose a certificate"),
            .content = {ClientCertificateDialog::tr("%1 asks for a certificate that identifies you.")
                            .arg(pageHost(request.host))},
            .actions = {closingWith(ClientCertificateDialog::tr("Continue without"), dialogContext,
                                    [] { return QVariant(); }),
                        closingWith(ClientCertificateDialog::tr("Send certificate"), dialogContext,
                                    [dialogContext] {
                                        // Read when the button's function runs, not when the
                                        // dialog is built. The cast fixes the type that
                                        // value<qsizetype>() asks for below.
                                        return QVariant::fromValue(
                                            qsizetype(platform::dialogChoice(dialogContext)));
                                    })},
            .choices = request.certificates,
            .mainAction = 1,
        };
    };
    const std::optional<QVariant> result = co_await platform::showDialog(context, builder);
    // Index 0 still makes a valid QVariant, so choosing the first certificate is not taken for
    // going without.
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return result->value<qsizetype>();
}
