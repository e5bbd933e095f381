/*
 * Maps two settings flags to plain booleans: a getter falls back to its default when the flag has
 * no value, and a setter stores and saves in one call.
 */
#include "background_choices.h"

#include "settings/settings.h"

using namespace Qt::StringLiterals;

namespace {

// Renaming a key makes choices already stored read as the default.
const QString keepRunningKey = u"background/keepRunningWhenClosed"_s;
const QString signInKey = u"background/startWhenSignedIn"_s;

} // namespace

bool keepsRunningWhenClosed(const platform::Settings &settings) {
    return settings.flag(keepRunningKey).value_or(true);
}

void setKeepsRunningWhenClosed(platform::Settings &settings, bool on) {
    settings.setValue(keepRunningKey, on);
    settings.save();
}

bool startsAtSignIn(const platform::Settings &settings) {
    return settings.flag(signInKey).value_or(false);
}

void setStartsAtSignIn(platform::Settings &settings, bool on) {
    settings.setValue(signInKey, on);
    settings.save();
}
