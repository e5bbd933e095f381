// When a page's own dialogs offer to silence it, and when they are not shown at all.
#include "browser/script_dialog_row.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Verdict = platform::ScriptDialogRow::Verdict;

class TestScriptDialogRow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void verdicts_data();
    void verdicts();
};

void TestScriptDialogRow::verdicts_data() {
    // Steps: "d" a dialog answered normally, "s" one answered with silence, "u" the user acts on the
    // page, "l" the page loads again. The verdicts are those of the dialogs, in order: "show",
    // "offer" (show, with the choice to silence), "none" (not shown).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("verdicts");
    QTest::newRow("two in a row") << u"d d"_s << u"show show"_s;
    QTest::newRow("the third offers") << u"d d d d"_s << u"show show offer offer"_s;
    QTest::newRow("the user acting breaks the row") << u"d d u d d d"_s << u"show show show show offer"_s;
    QTest::newRow("a load breaks the row") << u"d d l d d"_s << u"show show show show"_s;
    QTest::newRow("silenced until the next load")
        << u"d d s d d l d"_s << u"show show offer none none show"_s;
    QTest::newRow("the user acting does not unsilence") << u"d d s u d"_s << u"show show offer none"_s;
}

void TestScriptDialogRow::verdicts() {
    QFETCH(QString, steps);
    QFETCH(QString, verdicts);
    platform::ScriptDialogRow row;
    QStringList seen;
    for (const QString &step : steps.split(u' ')) {
        if (step == u"u"_s) {
            row.userActed();
        } else if (step == u"l"_s) {
            row.pageLoaded();
        } else {
            const Verdict verdict = row.next();
            seen << (verdict == Verdict::Show              ? u"show"_s
                     : verdict == Verdict::ShowWithSilence ? u"offer"_s
                                                           : u"none"_s);
            if (verdict != Verdict::Suppress)
                row.answered(step == u"s"_s);
        }
    }
    QCOMPARE(seen.join(u' '), verdicts);
}

QTEST_APPLESS_MAIN(TestScriptDialogRow)
#include "tst_script_dialog_row.moc"
