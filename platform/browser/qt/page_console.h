#pragma once

namespace platform {

// The pages' console messages, which the engine logs in the "js" category, stay off stderr: they
// may carry whole addresses, and with them a sign-in code. A developer turns them on with
// QT_LOGGING_RULES="js=true", which Qt reads after the rules a program sets.
void keepPageConsoleOffStderr();

} // namespace platform
