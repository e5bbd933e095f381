#include "toolkit/navigator.h"

namespace platform {

Route::~Route() {
    finish(std::nullopt);
}

void Route::finish(std::optional<QVariant> result) {
    if (std::exchange(m_finished, true))
        return;
    Q_EMIT popped(std::move(result));
}

Navigator::Navigator(NavigatorKey &key, QWidget *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_key(key) {
    m_key.m_navigator = this;
    home->setParent(this);
    home->setGeometry(rect());
    home->show();
}

Navigator::~Navigator() {
    if (m_key.m_navigator == this)
        m_key.m_navigator = nullptr;
    // Routes go first, the top one first, while the navigator is still whole for whoever their popped
    // signal reaches.
    while (!m_routes.isEmpty())
        delete m_routes.takeLast();
}

Navigator *Navigator::of(const QWidget *context) {
    for (auto *widget = const_cast<QWidget *>(context); widget; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(widget))
            return navigator;
    }
    return nullptr;
}

void Navigator::push(Route *route) {
    route->m_focusBefore = window()->focusWidget();
    route->setParent(this);
    route->setGeometry(rect());
    m_routes.append(route);
    // A route deleted by someone else leaves the stack rather than dangle in it.
    connect(route, &QObject::destroyed, this, [this, route] {
        if (m_routes.removeOne(route))
            Q_EMIT routesChanged();
    });
    route->show();
    route->raise();
    route->setFocus(Qt::OtherFocusReason);
    Q_EMIT routesChanged();
}

void Navigator::pop(std::optional<QVariant> result) {
    if (m_routes.isEmpty())
        return;
    Route *route = m_routes.takeLast();
    disconnect(route, &QObject::destroyed, this, nullptr);
    // Focus goes back before the route hides, so hiding it does not first send focus elsewhere.
    QWidget *before = route->m_focusBefore;
    if (before && before->isVisible() && before->isEnabled())
        before->setFocus(Qt::OtherFocusReason);
    else if (!m_routes.isEmpty())
        m_routes.last()->setFocus(Qt::OtherFocusReason);
    route->hide();
    route->finish(std::move(result));
    route->deleteLater();
    Q_EMIT routesChanged();
}

void Navigator::remove(Route *route) {
    if (!m_routes.isEmpty() && m_routes.constLast() == route) {
        pop();
        return;
    }
    if (!m_routes.removeOne(route))
        return;
    disconnect(route, &QObject::destroyed, this, nullptr);
    route->hide();
    route->finish(std::nullopt);
    route->deleteLater();
    Q_EMIT routesChanged();
}

void Navigator::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (m_home)
        m_home->setGeometry(rect());
    for (Route *route : std::as_const(m_routes))
        route->setGeometry(rect());
}

} // namespace platform
