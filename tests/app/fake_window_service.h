/*
 * Answers the application's window calls from plain fields and counts or lists them, without
 * touching a real desktop window. Steps whose order matters go into a log owned by the test, which
 * other fakes can write to as well, so one list shows how they interleave. The log is held by
 * reference and has to outlive the service. Calls that change state also set what the matching
 * query returns: after hide, isInFront is false until bringToFront.
 */
#pragma once

#include "errors/platform_error.h"
#include "window/window_service.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

class FakeWindowService final : public platform::WindowService {
public:
    explicit FakeWindowService(QStringList &log)
        : m_log(log)
        , m_nativeWindow(log) {}

    bool failReady = false;
    QList<bool> fullScreenCalls;
    bool fullScreen = false;
    // Becomes null when the window is destroyed, so a test can also wait on it to learn that a
    // window was handed over.
    QPointer<QWidget> window;
    std::optional<platform::WindowPlacement> currentPlacement;
    QList<platform::WindowPlacement> placements;
    QStringList titles;
    int broughtToFront = 0;
    int hidden = 0;
    bool inFront = true;
    int attentionRequests = 0;

    QCoro::Task<> ready() override {
        // Logged before the failure is thrown, so a failed start leaves this entry too.
        m_log << u"window service ready"_s;
        if (failReady)
            throw platform::PlatformError(u"window-service"_s, u"not ready"_s);
        co_return;
    }
    void setWindow(QWidget *handed) override {
        m_log << u"window service given the window"_s;
        window = handed;
        // Installed at the handover, so a native window made before it would not be logged.
        handed->installEventFilter(&m_nativeWindow);
    }
    QCoro::Task<> setFullScreen(bool on) override {
        fullScreenCalls << on;
        fullScreen = on;
        co_return;
    }
    bool isFullScreen() const override { return fullScreen; }
    std::optional<platform::WindowPlacement> placement() const override { return currentPlacement; }
    void setPlacement(platform::WindowPlacement placement) override {
        placements << placement;
        currentPlacement = placement;
    }
    void setTitle(QString title) override { titles << title; }
    void bringToFront() override {
        ++broughtToFront;
        inFront = true;
    }
    void hide() override {
        ++hidden;
        inFront = false;
    }
    bool isInFront() const override { return inFront; }
    void requestAttention() override { ++attentionRequests; }

private:
    // Puts the making of the window's native window in the log among the other steps.
    class NativeWindowLog final : public QObject {
    public:
        explicit NativeWindowLog(QStringList &log)
            : m_log(log) {}
        bool eventFilter(QObject *, QEvent *event) override {
            // Qt sends this event when the widget's native window identifier changes, as it does
            // on creation.
            if (event->type() == QEvent::WinIdChange)
                m_log << u"window made"_s;
            // The event goes on to the window; the filter only watches.
            return false;
        }

    private:
        QStringList &m_log;
    };

    QStringList &m_log;
    NativeWindowLog m_nativeWindow;
};
