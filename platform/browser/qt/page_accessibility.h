#pragma once

namespace platform {

// Lets screen readers see into the page: on Linux the engine leaves the page's content out of the
// accessibility tree unless QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set when it starts (elsewhere
// it is in already). A value the user set stays. Call before the first profile is made.
void exposePageContentToAccessibility();

} // namespace platform
