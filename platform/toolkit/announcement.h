#pragma once

class QString;
class QWidget;

namespace platform {

// Tells screen readers, politely, of something that happened in source's window which has no focus
// to move there: a download that ended, a card whose state changed. Qt 6.8 has an announcement for
// it; before that, a status object in the window (a notification to AT-SPI) shows with the text.
void announce(QWidget *source, const QString &text);

} // namespace platform
