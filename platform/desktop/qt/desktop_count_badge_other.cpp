#include "desktop/qt/desktop_count_badge.h"

namespace platform {

std::shared_ptr<CountBadge> makeDesktopCountBadge(std::function<quintptr()>) {
    return nullptr;
}

} // namespace platform
