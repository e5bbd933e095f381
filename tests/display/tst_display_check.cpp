// Linux: which environments leave the toolkit without a display, found before Qt would abort.
#include "toolkit/display_check.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the rows set and what is cleared before each of them, so the session running the test does
// not decide the result. A variable used in a new row has to be added here, or it would stay set
// for the rows after it.
const QByteArrayList variables{"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"};
// In a row, the DISPLAY this test was started with.
const QByteArray ownDisplay = "(own)";

} // namespace

// The environment belongs to the whole process, so it is saved once at the start, cleared and
// filled for each row, and put back by cleanup after each row, also when one fails or is skipped.
class TestDisplayCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void problem_data();
    void problem();

private:
    // nullopt stands for a variable that was not set, which is kept apart from one set to an empty
    // value.
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

void TestDisplayCheck::initTestCase() {
    for (const QByteArray &name : variables)
        m_saved[name] = qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData()))
                                                                    : std::nullopt;
}

void TestDisplayCheck::cleanup() {
    for (const QByteArray &name : variables) {
        if (m_saved[name])
            qputenv(name.constData(), *m_saved[name]);
        else
            qunsetenv(name.constData());
    }
}

void TestDisplayCheck::problem_data() {
    QTest::addColumn<QByteArrayList>("environment"); // NAME=value
    QTest::addColumn<QByteArrayList>("arguments");
    QTest::addColumn<QString>("problem"); // part of the message; empty for none
    const QString nothingSet = u"neither DISPLAY nor WAYLAND_DISPLAY is set"_s;
    QTest::newRow("nothing set") << QByteArrayList{} << QByteArrayList{} << nothingSet;
    // A well-formed name that no server answers. The row after it has a name that cannot be one at
    // all, and both are expected to give the same message.
    QTest::newRow("no X server there")
        << QByteArrayList{"DISPLAY=:64999"} << QByteArrayList{} << u"\":64999\" (DISPLAY) cannot be opened"_s;
    QTest::newRow("not a display name") << QByteArrayList{"DISPLAY=nonsense"} << QByteArrayList{}
                                        << u"\"nonsense\" (DISPLAY) cannot be opened"_s;
    QTest::newRow("the X server of this run")
        << QByteArrayList{"DISPLAY=" + ownDisplay} << QByteArrayList{} << QString();
    // The name need not lead to a running compositor: that the variable is set is enough.
    QTest::newRow("Wayland session") << QByteArrayList{"WAYLAND_DISPLAY=wayland-test"} << QByteArrayList{}
                                     << QString();
    QTest::newRow("Wayland session type")
        << QByteArrayList{"XDG_SESSION_TYPE=wayland"} << QByteArrayList{} << QString();
    // The requested platform outweighs the session: with xcb only DISPLAY counts, and it is
    // missing.
    QTest::newRow("X11 asked for in a Wayland session")
        << QByteArrayList{"WAYLAND_DISPLAY=wayland-test", "QT_QPA_PLATFORM=xcb"} << QByteArrayList{}
        << u"DISPLAY is not set"_s;
    QTest::newRow("offscreen asked for")
        << QByteArrayList{"QT_QPA_PLATFORM=offscreen"} << QByteArrayList{} << QString();
    // The value is a list of platforms to try in turn. xcb has no display here, but offscreen
    // needs none.
    QTest::newRow("offscreen as a fallback")
        << QByteArrayList{"QT_QPA_PLATFORM=xcb;offscreen"} << QByteArrayList{} << QString();
    QTest::newRow("offscreen on the command line")
        << QByteArrayList{} << QByteArrayList{"-platform", "offscreen"} << QString();
    // By the environment alone there would be no problem. The option asks for xcb, so the missing
    // DISPLAY is reported.
    QTest::newRow("the command line before QT_QPA_PLATFORM")
        << QByteArrayList{"QT_QPA_PLATFORM=offscreen"} << QByteArrayList{"--platform", "xcb"}
        << u"DISPLAY is not set"_s;
}

void TestDisplayCheck::problem() {
    QFETCH(QByteArrayList, environment);
    QFETCH(QByteArrayList, arguments);
    QFETCH(QString, problem);
    for (const QByteArray &name : variables)
        qunsetenv(name.constData());
    for (const QByteArray &assignment : std::as_const(environment)) {
        // Split at the first equals sign: "DISPLAY=:64999" becomes the name DISPLAY and the value
        // ":64999".
        const qsizetype equals = assignment.indexOf('=');
        QByteArray value = assignment.mid(equals + 1);
        if (value == ownDisplay) {
            // Without a display of its own the run has no working server to test with, so the row
            // is skipped and does not fail.
            if (!m_saved["DISPLAY"])
                QSKIP("this run has no DISPLAY of its own");
            value = *m_saved["DISPLAY"];
        }
        qputenv(assignment.first(equals).constData(), value);
    }
    // The first argument is the program's name, as in a real main, so the options start at index
    // 1.
    QByteArrayList argv{"service-window"};
    argv << arguments;
    std::vector<char *> pointers;
    // The pointers lead into the byte arrays' own memory, so `argv` must not change from here
    // until the call returns. The reference is not const because main's arguments are writable.
    for (QByteArray &argument : argv)
        pointers.push_back(argument.data());

    const std::optional<platform::PlatformError> found =
        platform::displayProblem(int(pointers.size()), pointers.data());
    if (problem.isEmpty()) {
        QVERIFY2(!found, found ? found->what() : "");
        return;
    }
    QVERIFY(found);
    // The code is the same for each kind of problem; only the message tells them apart.
    QCOMPARE(found->code(), u"no-display"_s);
    QVERIFY2(found->message()->contains(problem), qPrintable(*found->message()));
}

// No application object is made: with these variables cleared, a GUI one could abort before the
// first row ran.
QTEST_APPLESS_MAIN(TestDisplayCheck)
#include "tst_display_check.moc"
