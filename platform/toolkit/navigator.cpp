#include "toolkit/navigator.h"

namespace platform {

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
}

Navigator *Navigator::of(const QWidget *context) {
    for (auto *widget = const_cast<QWidget *>(context); widget; widget = widget->parentWidget()) {
        if (auto *navigator = qobject_cast<Navigator *>(widget))
            return navigator;
    }
    return nullptr;
}

void Navigator::push(Route *route) {
    route->setParent(this);
    route->setGeometry(rect());
    m_routes.append(route);
    route->show();
    route->raise();
    Q_EMIT routesChanged();
}

void Navigator::pop(std::optional<QVariant> result) {
    if (m_routes.isEmpty())
        return;
    Route *route = m_routes.takeLast();
    route->hide();
    Q_EMIT route->popped(std::move(result));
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
