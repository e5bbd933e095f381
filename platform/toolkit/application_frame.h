#pragma once

#include <QWidget>

namespace platform {

class Navigator;

// The application's top-level window: its navigator fills it.
class ApplicationFrame : public QWidget {
    Q_OBJECT

public:
    explicit ApplicationFrame(Navigator *navigator);

    Navigator *navigator() const { return m_navigator; }
    QSize sizeHint() const override;

private:
    Navigator *m_navigator;
};

// The application root: builds the frame the toolkit shows.
class AppRoot {
public:
    virtual ~AppRoot() = default;
    virtual ApplicationFrame *build() const = 0;
};

// Shows the root's frame as the application's window. The frame lives until the application quits;
// it is deleted then, while the toolkit still runs, so everything in it is removed cleanly.
void runApp(const AppRoot &root);

} // namespace platform
