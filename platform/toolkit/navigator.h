#pragma once

#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace platform {

class NavigatorKey;

// A route over the home page; the navigator shows it filling its whole area.
class Route : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~Route() override;

Q_SIGNALS:
    // Emitted once: when the navigator pops the route, with the result it was popped with, or without
    // one when the route is destroyed unpopped (e.g. with its navigator), so waiters always finish.
    void popped(std::optional<QVariant> result);

private:
    friend class Navigator;
    void finish(std::optional<QVariant> result);

    bool m_finished = false;
    // Where focus was when the route was pushed; it goes back there when the route is popped.
    QPointer<QWidget> m_focusBefore;
};

// A stack of routes with the home page at the bottom. Only the top route takes input.
class Navigator : public QWidget {
    Q_OBJECT

public:
    Navigator(NavigatorKey &key, QWidget *home, QWidget *parent = nullptr);
    ~Navigator() override;

    // The nearest navigator above context (or context itself); null when there is none.
    static Navigator *of(const QWidget *context);

    QWidget *home() const { return m_home; }
    // Routes above the home page, the top one last.
    const QList<Route *> &routes() const { return m_routes; }

    // Shows the route on top and gives it focus (its focus proxy, if it has one).
    void push(Route *route);
    // Pops the top route (never the home page) and emits its popped signal; focus goes back to where
    // it was before the route was pushed.
    void pop(std::optional<QVariant> result = std::nullopt);
    // Takes the route out of the stack wherever it is, as if popped without a result; the routes
    // above it stay where they are.
    void remove(Route *route);

Q_SIGNALS:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_home;
    QList<Route *> m_routes;
    NavigatorKey &m_key;
};

// A global handle on the navigator, for code outside the widget tree.
class NavigatorKey {
public:
    NavigatorKey() = default;
    NavigatorKey(const NavigatorKey &) = delete;
    NavigatorKey &operator=(const NavigatorKey &) = delete;

    Navigator *currentState() const { return m_navigator; }
    // The navigator's own place in the tree; null while no navigator bears the key.
    QWidget *currentContext() const { return m_navigator; }

private:
    friend class Navigator;
    QPointer<Navigator> m_navigator;
};

} // namespace platform
