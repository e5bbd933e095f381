#pragma once

namespace platform {
class Settings;
}

// The user's two choices for running in the background, kept in the settings. A value that is
// missing or damaged counts as the default: keep running on, start at sign-in off.
bool keepsRunningWhenClosed(const platform::Settings &settings);
void setKeepsRunningWhenClosed(platform::Settings &settings, bool on);
bool startsAtSignIn(const platform::Settings &settings);
void setStartsAtSignIn(platform::Settings &settings, bool on);
