#include "toolkit/application_frame.h"

#include "toolkit/navigator.h"

#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {

ApplicationFrame::ApplicationFrame(Navigator *navigator)
    : m_navigator(navigator) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(navigator);
    // Qt would otherwise cap a new window at two thirds of the screen.
    resize(sizeHint());
}

QSize ApplicationFrame::sizeHint() const {
    // A comfortable size for a web application, never larger than the screen it opens on.
    const QSize preferred(1280, 860);
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return preferred;
    return preferred.boundedTo(screen->availableSize() * 0.9);
}

void runApp(const AppRoot &root) {
    ApplicationFrame *frame = root.build();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, frame, [frame] { delete frame; });
    frame->show();
}

} // namespace platform
