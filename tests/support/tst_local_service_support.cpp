// The C++ handle of the local service: its two ports, and stopping and resuming listening.
#include "local_service.h"

#include <QFileInfo>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tests the bare TCP connection, without TLS. A refused one returns false at once rather than
// after the five seconds.
bool accepts(int port) {
    QTcpSocket socket;
    socket.connectToHost(u"127.0.0.1"_s, quint16(port));
    return socket.waitForConnected(5000);
}

} // namespace

class TestLocalServiceSupport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stopAndResumeListening();
};

void TestLocalServiceSupport::stopAndResumeListening() {
    LocalService service;
    const QString problem = service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY(QFileInfo::exists(service.home() + u"/.pki/nssdb/cert9.db"_s));
    const QList<int> ports{service.url(u"/"_s).port(), service.secondUrl(u"/"_s).port()};
    QVERIFY(ports[0] > 0 && ports[1] > 0 && ports[0] != ports[1]);
    for (int port : ports)
        QVERIFY(accepts(port));

    // Returns only after the service has confirmed, so the ports can be tried at once without
    // polling.
    QVERIFY(service.stopListening());
    for (int port : ports)
        QVERIFY(!accepts(port));

    // The port list from before is used again, so this also shows that the service came back on
    // the same ports.
    QVERIFY(service.resumeListening());
    for (int port : ports)
        QVERIFY(accepts(port));
}

QTEST_GUILESS_MAIN(TestLocalServiceSupport)
#include "tst_local_service_support.moc"
