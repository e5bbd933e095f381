#pragma once

#include "errors/platform_error.h"
#include "window/window_service.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

using namespace Qt::StringLiterals;

class FakeWindowService final : public platform::WindowService {
public:
    explicit FakeWindowService(QStringList &log)
        : m_log(log) {}

    bool failReady = false;
    QList<bool> fullScreenCalls;
    QPointer<QWidget> window;

    QCoro::Task<> ready() override {
        m_log << u"window service ready"_s;
        if (failReady)
            throw platform::PlatformError(u"window-service"_s, u"not ready"_s);
        co_return;
    }
    void setWindow(QWidget *handed) override {
        m_log << u"window service given the window"_s;
        window = handed;
    }
    QCoro::Task<> setFullScreen(bool fullScreen) override {
        fullScreenCalls << fullScreen;
        co_return;
    }

private:
    QStringList &m_log;
};
