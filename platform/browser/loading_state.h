#pragma once

namespace platform {

// The browser component's report of page loading.
enum class LoadingState { None, Loading, NavigationCompleted };

} // namespace platform
