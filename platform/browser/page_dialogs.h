#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform {

// What the page itself asks the user: alert(), confirm(), prompt(), or, from its beforeunload
// handler, whether to leave it.
enum class ScriptDialogKind { Alert, Confirm, Prompt, LeavePage };

struct ScriptDialogRequest {
    ScriptDialogKind kind = ScriptDialogKind::Alert;
    // The page's origin, whose host titles the dialog.
    QUrl origin{};
    QString message{};
    // What a prompt's field holds at first.
    QString defaultText{};
    // The page has shown dialogs in a row: the user may silence it until it loads again.
    bool offerSilence = false;
};

struct ScriptDialogAnswer {
    // OK, or Leave; false for Cancel, Stay and a dialog closed without an answer.
    bool accepted = false;
    // What the user typed into a prompt.
    QString text{};
    // No more dialogs from this page until it loads again.
    bool silence = false;
};

using ScriptDialogCallback = std::function<QCoro::Task<ScriptDialogAnswer>(ScriptDialogRequest)>;

// A site or a proxy asks for a user name and password (HTTP authentication).
struct AuthenticationRequest {
    // The address that asked; for a proxy, the page's address.
    QUrl url{};
    QString realm{};
    bool proxy = false;
    // The proxy that asked, for proxy authentication.
    QString proxyHost{};
    // The last user name and password given for this realm were not accepted.
    bool retry = false;
};

// Kept in memory for one answer only: never logged, never written anywhere.
struct Credentials {
    QString user{};
    QString password{};
};

// Completes without a value when the user cancels.
using AuthenticationCallback = std::function<QCoro::Task<std::optional<Credentials>>(AuthenticationRequest)>;

// A site asks for a certificate that identifies the user.
struct ClientCertificateRequest {
    QUrl host{};
    // One line per certificate the engine offers, in its order.
    QStringList certificates{};
};

// Completes with the index of the chosen certificate, or without a value for none.
using ClientCertificateCallback =
    std::function<QCoro::Task<std::optional<qsizetype>>(ClientCertificateRequest)>;

// The user allowed the page to share the screen and chooses what it sees, where the engine offers
// a choice.
struct DisplayShareRequest {
    // The page's origin, whose host the choice names.
    QUrl origin{};
    // By name, as the engine lists them.
    QStringList screens{};
    QStringList windows{};
};

// Completes with the index of the chosen one, the screens counted first and then the windows, or
// without a value when the user shares nothing.
using DisplayShareCallback = std::function<QCoro::Task<std::optional<qsizetype>>(DisplayShareRequest)>;

struct PageDialogCallbacks {
    ScriptDialogCallback scriptDialog;
    AuthenticationCallback authentication;
    ClientCertificateCallback clientCertificate;
    DisplayShareCallback displayShare;
};

} // namespace platform
