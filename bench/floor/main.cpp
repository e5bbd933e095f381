// engine-floor: the least program that shows a page in Qt WebEngine, the baseline the benchmarks
// compare the application against.
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif
#ifdef Q_OS_UNIX
#include <QSocketNotifier>
#include <unistd.h>
#endif

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: engine-floor URL [WIDTH HEIGHT]\n");
        return 2;
    }
    QWebEngineView view;
    // The same window size as the program compared, so both draw the same number of pixels.
    if (argc == 4)
        view.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
        // Every permission request is refused, without a prompt: the engine leaves one nobody answers
        // waiting for ever.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QObject::connect(view.page(), &QWebEnginePage::permissionRequested,
                     [](QWebEnginePermission permission) { permission.deny(); });
#else
    QObject::connect(view.page(), &QWebEnginePage::featurePermissionRequested,
                     [page = view.page()](const QUrl &origin, QWebEnginePage::Feature feature) {
                         page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
#endif
    view.load(QUrl::fromUserInput(QString::fromLocal8Bit(argv[1])));
    view.show();
#ifdef Q_OS_UNIX
    // "hide" and "show" on standard input hide and show the window, as the application hides its own
    // in the tray; at the end of the input it listens no more.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &view, [&] {
        char line[64] = {};
        if (read(STDIN_FILENO, line, sizeof line - 1) <= 0) {
            input.setEnabled(false);
            return;
        }
        view.setVisible(line[0] != 'h');
    });
#endif
    return app.exec();
}
