/*
 * Collects what assistive technology would hear into a list that a test can read. Qt's update
 * handler is a plain function with no context argument, so a static pointer leads it back to the
 * living object; the pointer is set before the handler goes in and cleared after it comes out.
 */
#pragma once

#include <QAccessible>
#include <QStringList>

// What screen readers are told while it lives: Qt's announcements (6.8), or the texts of the
// notifications that show (before 6.8).
class Announcements {
public:
    Announcements() {
        s_current = this;
        QAccessible::installUpdateHandler(&Announcements::note);
        QAccessible::setActive(true);
    }
    ~Announcements() {
        QAccessible::installUpdateHandler(nullptr);
        s_current = nullptr;
    }
    Announcements(const Announcements &) = delete;
    Announcements &operator=(const Announcements &) = delete;

    QStringList texts;

private:
    static void note(QAccessibleEvent *event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement)
            s_current->texts << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#else
        QAccessibleInterface *source = event->accessibleInterface();
        if (event->type() == QAccessible::ObjectShow && source && source->role() == QAccessible::Notification)
            s_current->texts << source->text(QAccessible::Name);
#endif
    }

    // Serves one object at a time: a second would take over the pointer, and whichever is
    // destroyed first clears pointer and handler for both.
    static inline Announcements *s_current = nullptr;
};
