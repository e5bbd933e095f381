#pragma once

namespace platform {

// Something that shows the unread count to the user; 0 clears it.
class CountBadge {
public:
    virtual ~CountBadge() = default;
    virtual void showCount(int count) = 0;
};

} // namespace platform
