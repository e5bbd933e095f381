#pragma once

#include "desktop/count_badge.h"

#include <QList>

// Records every count it is asked to show.
class FakeCountBadge final : public platform::CountBadge {
public:
    void showCount(int count) override { shown << count; }

    QList<int> shown;
};
