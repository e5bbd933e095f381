#pragma once

#include <QApplication>

namespace platform {

// The toolkit made ready: the default light look, also where the desktop prefers a dark one, and
// the en-US locale.
class ToolkitApplication : public QApplication {
    Q_OBJECT

public:
    ToolkitApplication(int &argc, char **argv);
};

} // namespace platform
