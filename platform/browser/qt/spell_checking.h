#pragma once

class QWebEngineProfile;

namespace platform {

// Points the engine at the dictionaries installed with the application, unless it finds some
// itself (QTWEBENGINE_DICTIONARIES_PATH, or qtwebengine_dictionaries beside the executable). Call
// before the first profile is made: the engine looks only once.
void locateInstalledDictionaries();

// Checks the spelling in the text fields of the profile's pages, in US English.
void checkSpelling(QWebEngineProfile *profile);

} // namespace platform
