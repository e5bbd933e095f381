#pragma once

#include <QString>
#include <functional>

namespace platform {

// The longest name a download is saved under, in UTF-8 bytes: within every file system's limit
// (255), with room for " (N)" and the engine's ".download" while it runs.
constexpr int longestDownloadName = 200;

// The name the server suggests, made safe to save on every platform: no folders (only the last
// part of a path), no leading dots (nothing hidden), no control or invisible formatting characters,
// none of the characters Windows forbids, no name Windows reserves for devices (CON, NUL, COM1...),
// at most longestDownloadName bytes with the extension kept. Never empty.
QString safeDownloadName(const QString &suggested);

// `name` when it is not taken, else "stem (N).ext" for the lowest free N; empty when even
// those are all taken.
QString freeDownloadName(const QString &name, const std::function<bool(const QString &)> &taken);

// True for names of programs, scripts, installers and shortcuts: opening one would run it.
bool isProgramName(const QString &name);

} // namespace platform
