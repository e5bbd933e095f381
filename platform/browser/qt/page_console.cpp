#include "browser/qt/page_console.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace platform {

void keepPageConsoleOffStderr() {
    QLoggingCategory::setFilterRules(u"js=false"_s);
}

} // namespace platform
