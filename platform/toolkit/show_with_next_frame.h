#pragma once

class QWidget;

namespace platform {

// Shows the widget so that the window's next frame draws it. Qt asks for the repaint of a widget
// it shows in a posted event; when the window's first frame comes before that event is handled,
// the widget is drawn once more in a frame of its own, and over the engine's composited view every
// frame composes and presents the whole window: at start-up that second frame held up the page.
void showWithNextFrame(QWidget *widget);

} // namespace platform
