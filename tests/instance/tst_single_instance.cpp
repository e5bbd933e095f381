// One running application per profile, across real processes: this test program also plays the
// running application (--hold PROFILE_DIR), or one that has hung (--hang PROFILE_DIR).
#include "instance/single_instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Another process holding the profile; it says "first" or "second" once it has looked.
struct Holder {
    QProcess process;

    explicit Holder(const QString &profileDir, const char *mode = "--hold") {
        process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), profileDir});
    }
    ~Holder() {
        process.kill();
        process.waitForFinished();
    }
    QByteArray answer() {
        if (!process.canReadLine())
            process.waitForReadyRead(10000);
        return process.readLine().trimmed();
    }
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void laterStartRaisesTheFirst();
    void firstInThisProcessIsAskedByALaterStart();
    void crashedRunLeavesNothingInTheWay();
    void hungFirstIsTold();
    void profilesAreApart();
};

void TestSingleInstance::laterStartRaisesTheFirst() {
    QTemporaryDir profile;
    Holder first(profile.path());
    QCOMPARE(first.answer(), "first");
    platform::SingleInstance later(profile.path());
    QVERIFY(!later.isFirst());
    QCOMPARE(later.activateFirst(), QString());
    QCOMPARE(first.answer(), "activated");
}

void TestSingleInstance::firstInThisProcessIsAskedByALaterStart() {
    QTemporaryDir profile;
    platform::SingleInstance first(profile.path());
    QVERIFY(first.isFirst());
    QSignalSpy activations(&first, &platform::SingleInstance::activationRequested);
    Holder later(profile.path());
    QCOMPARE(later.answer(), "second");
    QTRY_COMPARE(activations.size(), 1);
    QCOMPARE(later.answer(), "answered");
    QTRY_COMPARE(later.process.state(), QProcess::NotRunning);
    QCOMPARE(later.process.exitCode(), 0);
}

void TestSingleInstance::crashedRunLeavesNothingInTheWay() {
    QTemporaryDir profile;
    {
        Holder crashed(profile.path());
        QCOMPARE(crashed.answer(), "first");
        // Killed: it leaves its lock and, where sockets are files, its socket.
        crashed.process.kill();
        QVERIFY(crashed.process.waitForFinished(10000));
    }
    QVERIFY(QFile::exists(profile.filePath(u"instance.lock"_s)));
    platform::SingleInstance next(profile.path());
    QVERIFY(next.isFirst());
    // And it listens where a later start looks.
    QSignalSpy activations(&next, &platform::SingleInstance::activationRequested);
    Holder later(profile.path());
    QCOMPARE(later.answer(), "second");
    QTRY_COMPARE(activations.size(), 1);
}

void TestSingleInstance::hungFirstIsTold() {
    QTemporaryDir profile;
    Holder hung(profile.path(), "--hang");
    QCOMPARE(hung.answer(), "first");
    platform::SingleInstance later(profile.path());
    QVERIFY(!later.isFirst());
    const QString problem = later.activateFirst();
    QVERIFY2(problem.contains(u"(process %1) but does not answer"_s.arg(hung.process.processId())),
             qPrintable(problem));
}

void TestSingleInstance::profilesAreApart() {
    QTemporaryDir one, other;
    platform::SingleInstance first(one.path());
    platform::SingleInstance second(other.path());
    QVERIFY(first.isFirst());
    QVERIFY(second.isFirst());
    QVERIFY(first.serverName() != second.serverName());
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3) {
        // The other process: first, or a later start that asks the first.
        platform::SingleInstance instance(QString::fromLocal8Bit(argv[2]));
        std::printf("%s\n", instance.isFirst() ? "first" : "second");
        std::fflush(stdout);
        if (!instance.isFirst()) {
            const QString problem = instance.activateFirst();
            std::printf("%s\n", problem.isEmpty() ? "answered" : qPrintable(problem));
            return 0;
        }
        if (qstrcmp(argv[1], "--hang") == 0)
            QThread::sleep(60);
        QObject::connect(&instance, &platform::SingleInstance::activationRequested, [] {
            std::printf("activated\n");
            std::fflush(stdout);
        });
        return app.exec();
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
