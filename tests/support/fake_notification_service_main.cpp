// The fake notification service on the session bus, for trying the built binary by hand: prints
// what it is sent, one line each; "activate ID" and "close ID" on standard input answer as the
// desktop would when the user clicks or dismisses a notification.
#include "fake_notification_service.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    FakeNotificationService service;
    if (!service.start()) {
        std::fputs("fake-notification-service: cannot take org.freedesktop.Notifications\n", stderr);
        return 1;
    }
    QTextStream out(stdout);
    QObject::connect(&service, &FakeNotificationService::notifiedChanged, &application, [&] {
        const FakeNotificationService::Notification &last = service.notified.constLast();
        const FakeNotificationService::Icon &icon = last.icon;
        out << "Notify id=" << last.id << " replaces=" << last.replacesId << " app=" << last.appName
            << " summary=" << last.summary << " body=" << last.body
            << " desktop-entry=" << last.hints.value(u"desktop-entry"_s).toString() << " icon=" << icon.width
            << "x" << icon.height << " actions=" << last.actions.join(u',') << Qt::endl;
    });
    QObject::connect(&service, &FakeNotificationService::closeRequested, &application,
                     [&](uint id) { out << "CloseNotification id=" << id << Qt::endl; });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin)) {
            input.setEnabled(false);
            return;
        }
        const QStringList words = QString::fromUtf8(line).simplified().split(u' ');
        const uint id = words.value(1).toUInt();
        if (words.value(0) == u"activate"_s)
            service.invokeAction(id);
        else if (words.value(0) == u"close"_s)
            service.closeOnDesktop(id);
    });
    return application.exec();
}
