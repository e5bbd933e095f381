#pragma once

#include <QMetaType>

namespace platform {

enum class FindDirection { Forward, Backward };

// The outcome of a search in the page: the number of matches, and which of them is selected (from
// 1; 0 when there are none).
struct FindResult {
    int activeMatch = 0;
    int numberOfMatches = 0;

    friend bool operator==(const FindResult &, const FindResult &) = default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::FindResult)
