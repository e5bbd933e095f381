#include "toolkit/indeterminate_progress_bar.h"

#include "toolkit/navigator.h"

#include <QAccessibleWidget>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPainter>
#include <QRasterWindow>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace platform {
namespace {

constexpr int barHeight = 4;
constexpr int frameIntervalMs = 125;
constexpr qint64 sweepMs = 1500;

// Whether a route of the widget's navigator lies above the widget (which is on the home page or
// on a lower route).
bool coveredByRoute(const QWidget *widget) {
    const Navigator *navigator = Navigator::of(widget);
    if (!navigator)
        return false;
    const QList<Route *> &routes = navigator->routes();
    qsizetype own = -1;
    for (qsizetype i = 0; i < routes.size(); ++i) {
        if (routes.at(i)->isAncestorOf(widget))
            own = i;
    }
    return own < routes.size() - 1;
}

// To screen readers a progress bar, busy while it runs, and not there at all while it does not.
class AccessibleProgressBar final : public QAccessibleWidget {
public:
    explicit AccessibleProgressBar(IndeterminateProgressBar *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const bool running = static_cast<const IndeterminateProgressBar *>(widget())->isRunning();
        state.busy = running;
        state.invisible = state.invisible || !running;
        return state;
    }
};

QAccessibleInterface *accessibleProgressBar(const QString &className, QObject *object) {
    if (className == QLatin1String(IndeterminateProgressBar::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new AccessibleProgressBar(static_cast<IndeterminateProgressBar *>(object));
    return nullptr;
}

} // namespace

// The sweep itself, painted into its own raster window: a frame repaints and presents these few
// pixels only. Input passes through it to what lies below.
class SweepWindow final : public QRasterWindow {
public:
    SweepWindow() { setFlags(flags() | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus); }

    void start(const QPalette &palette) {
        if (m_frames.isActive())
            return;
        m_highlight = palette.color(QPalette::Highlight);
        m_running.start();
        m_frames.start(frameIntervalMs, Qt::CoarseTimer, this);
        update();
    }

    void stop() { m_frames.stop(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        const QRectF bar(QPointF(0, 0), size());
        painter.fillRect(bar, m_highlight.lighter(170));
        // A segment a third of the width enters at the left and leaves at the right.
        const qreal phase = qreal(m_running.isValid() ? m_running.elapsed() % sweepMs : 0) / sweepMs;
        const qreal segment = bar.width() / 3.0;
        const qreal left = -segment + phase * (bar.width() + segment);
        painter.fillRect(QRectF(left, 0, segment, bar.height()), m_highlight);
    }

    void timerEvent(QTimerEvent *event) override {
        if (event->timerId() == m_frames.timerId())
            update();
        else
            QRasterWindow::timerEvent(event);
    }

private:
    QColor m_highlight;
    QBasicTimer m_frames;
    QElapsedTimer m_running;
};

IndeterminateProgressBar::IndeterminateProgressBar(QWidget *parent)
    : QWidget(parent)
    , m_sweep(new SweepWindow)
    , m_container(QWidget::createWindowContainer(m_sweep, this)) {
    static const bool accessibilityInstalled = (QAccessible::installFactory(accessibleProgressBar), true);
    Q_UNUSED(accessibilityInstalled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(barHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_container->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_container);
}

QSize IndeterminateProgressBar::sizeHint() const {
    return {200, barHeight};
}

void IndeterminateProgressBar::setRunning(bool running) {
    if (running == m_running)
        return;
    m_running = running;
    followState();
    QAccessible::State changed;
    changed.busy = true;
    changed.invisible = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

bool IndeterminateProgressBar::isRunning() const {
    return m_running;
}

bool IndeterminateProgressBar::isSweeping() const {
    return m_sweep->isVisible();
}

void IndeterminateProgressBar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_navigator) {
        m_navigator = Navigator::of(this);
        if (m_navigator)
            connect(m_navigator, &Navigator::routesChanged, this, &IndeterminateProgressBar::followState);
    }
    // The container has just shown the sweep with itself.
    followState();
}

void IndeterminateProgressBar::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    m_sweep->stop();
}

void IndeterminateProgressBar::followState() {
    // Shown only inside the shown container: before that the sweep would open as a window of its own.
    // A minimized window stays visible to Qt, but nobody sees it: the sweep waits for it to come back.
    const bool sweeping = m_running && isVisible() && !window()->isMinimized() && !coveredByRoute(this);
    m_sweep->setVisible(sweeping);
    if (sweeping)
        m_sweep->start(palette());
    else
        m_sweep->stop();
}

} // namespace platform
