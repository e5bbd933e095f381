/*
 * Picks the start mode by an exact, case-sensitive match that skips the program's name.
 */
#include "start_mode.h"

using namespace Qt::StringLiterals;

StartMode startModeOf(const QStringList &arguments) {
    return arguments.mid(1).contains(u"--background"_s) ? StartMode::InBackground : StartMode::Shown;
}
