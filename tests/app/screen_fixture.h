#pragma once

#include "async/detached.h"
#include "example_browser.h"
#include "fake_browser_view_handle.h"
#include "fake_window_service.h"
#include "loading_state_listener.h"
#include "navigator_key.h"
#include "toolkit/after_frame.h"
#include "toolkit/application_frame.h"
#include "toolkit/navigator.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

inline const QString startUrl = QStringLiteral(SERVICE_START_URL);

// A card's texts in order: its labels, then its buttons in brackets.
inline QStringList cardTexts(const QWidget *card) {
    QStringList texts;
    for (auto *label : card->findChildren<QLabel *>())
        texts << label->text();
    for (auto *button : card->findChildren<QPushButton *>())
        texts << u"["_s + button->text() + u"]"_s;
    return texts;
}

// Runs the event loop until the events queued by now have been handled, among them any call queued for
// later: for checks that something did not happen.
inline bool passQueuedEvents() {
    const auto handled = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp, [handled] { *handled = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([handled] { return *handled; });
}

// Runs the event loop until window has drawn a frame and what was to run after it has run.
inline bool passNextFrame(QWidget *window) {
    const auto drawn = std::make_shared<bool>(false);
    platform::addPostFrameCallback([drawn] { *drawn = true; });
    window->update();
    return QTest::qWaitFor([drawn] { return *drawn; });
}

// One screen on fakes, the home page of its own application frame.
struct Screen {
    QStringList log;
    QPointer<FakeBrowserViewHandle> handle;
    std::shared_ptr<FakeWindowService> windowService = std::make_shared<FakeWindowService>(log);
    QTemporaryDir settingsDir;
    std::shared_ptr<platform::Settings> settings =
        std::make_shared<platform::Settings>(settingsDir.filePath(u"settings.ini"_s));
    std::unique_ptr<platform::ApplicationFrame> window;
    QPointer<ExampleBrowser> screen;

    explicit Screen(std::function<void(FakeBrowserViewHandle &)> configure = {},
                    std::shared_ptr<platform::DesktopNotifications> desktopNotifications = {}) {
        PlatformServices services{[this, configure] {
                                      auto fake = std::make_unique<FakeBrowserViewHandle>(log);
                                      if (configure)
                                          configure(*fake);
                                      handle = fake.get();
                                      return fake;
                                  },
                                  windowService, settings};
        services.desktopNotifications = std::move(desktopNotifications);
        screen = new ExampleBrowser(services);
        window =
            std::make_unique<platform::ApplicationFrame>(new platform::Navigator(navigatorKey(), screen));
        window->resize(800, 600);
        window->show();
    }

    // The card of the top route, if it is a dialog.
    QWidget *dialog() const {
        const auto &routes = window->navigator()->routes();
        return routes.isEmpty() ? nullptr : routes.last()->findChild<QWidget *>(u"dialogCard"_s);
    }
    QStringList dialogTexts() const { return cardTexts(dialog()); }
    void press(const QString &action) const {
        for (auto *button : dialog()->findChildren<QPushButton *>()) {
            if (button->text() == action)
                QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    QLabel *placeholder() const { return screen->findChild<QLabel *>(); }
    bool showsPlaceholder() const { return placeholder() && placeholder()->isVisible(); }
    LoadingStateListener *listener() const { return screen->findChild<LoadingStateListener *>(); }
    void remove() { delete screen.data(); }
};

// Errors that escape a detached routine, collected instead of printed.
struct CollectedErrors {
    QStringList messages;
    platform::ErrorReporter previous = platform::setErrorReporter([this](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            messages << QString::fromUtf8(e.what());
        }
    });
    ~CollectedErrors() { platform::setErrorReporter(previous); }
};
