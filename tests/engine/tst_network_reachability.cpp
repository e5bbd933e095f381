#include "browser/qt/network_reachability.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

// Without a network information backend (none is found when no plugin path is left), watching does
// nothing, and says nothing.
class TestNetworkReachability : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void withoutABackendNothingIsTold() {
        QCoreApplication::setLibraryPaths({});
        platform::NetworkReachability reachability;
        QSignalSpy returned(&reachability, &platform::NetworkReachability::returned);
        reachability.watch();
        reachability.watch();
        QCoreApplication::processEvents();
        QVERIFY(returned.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestNetworkReachability)
#include "tst_network_reachability.moc"
