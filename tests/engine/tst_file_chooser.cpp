// The chooser behind a page's file fields, on a real page of the local service: Qt's own file
// dialog, driven from the event loop while the engine waits for its answer.
#include "engine_page.h"
#include "local_service.h"
#include "settings/settings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *fileNameField(QFileDialog *dialog) {
    return dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
}

// What the chooser showed when it opened, and what the fake user then did with it.
struct ChooserSeen {
    QString folder;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList filters;
};

// Meets the page's chooser once it shows and hands it to `act`, from the event loop: the test's own
// code waits below the engine's call while it is open. (Posted, not polled: the engine may run the
// chooser from inside a timer, and the event loop fires no other timer while it is open.)
class FakeUser : public QObject {
public:
    explicit FakeUser(std::function<void(QFileDialog *)> act)
        : m_act(std::move(act)) {
        qApp->installEventFilter(this);
    }

    bool opened = false;
    ChooserSeen seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (opened || !dialog || event->type() != QEvent::Show)
            return false;
        opened = true;
        QMetaObject::invokeMethod(
            this,
            [this, dialog = QPointer<QFileDialog>(dialog)] {
                if (!dialog)
                    return;
                seen = {dialog->directory().absolutePath(), dialog->fileMode(), dialog->nameFilters()};
                m_act(dialog);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(QFileDialog *)> m_act;
};

// Types each text into the file name field and presses Enter after it: a folder's name opens it.
void typeAndPressEnter(QFileDialog *dialog, const QStringList &texts) {
    QLineEdit *field = fileNameField(dialog);
    QVERIFY(field);
    // Where a person types: the dialog's window is active and the field has the focus.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QTRY_VERIFY(field->hasFocus());
    for (const QString &text : texts) {
        // A moment for the dialog to follow each key, as it has when a person types.
        for (const QChar c : text) {
            QTest::keyClicks(field, c);
            QTest::qWait(20);
        }
        QTest::qWait(300);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::qWait(300);
    }
}

// Selects each name with the mouse in the dialog's list, the first by a click and the others with
// Ctrl held, then presses the dialog's accept button.
void clickNames(QFileDialog *dialog, const QStringList &names) {
    auto *list = dialog->findChild<QAbstractItemView *>(u"listView"_s);
    auto *model = dialog->findChild<QFileSystemModel *>();
    QVERIFY(list && model);
    for (const QString &name : names) {
        const QModelIndex index = model->index(dialog->directory().filePath(name));
        QTRY_VERIFY(!list->visualRect(index).isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          name == names.first() ? Qt::KeyboardModifiers() : Qt::ControlModifier,
                          list->visualRect(index).center());
    }
    auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttonBox"_s);
    QVERIFY(buttons);
    QPushButton *accept = buttons->button(QDialogButtonBox::Open);
    QVERIFY(accept && accept->isEnabled());
    QTest::mouseClick(accept, Qt::LeftButton);
}

void writeFile(const QString &path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("some text\n");
}

} // namespace

class TestFileChooser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensHomeFirstThenTheLastFolder();
    void multipleGivesEveryChosenFile_data();
    void multipleGivesEveryChosenFile();
    void acceptFiltersTheList();
    void cancelledChooserLeavesThePage();
    void folderUpload();

private:
    // Clicks the field with this id until its chooser opens: the engine opens one only for the
    // user's own click, and drops input that comes before its first frame.
    bool openChooser(FakeUser &user, const QString &id);
    QString fieldNames(const QString &id) const;
    int changes() const;

    LocalService m_service;
    QTemporaryDir m_home;
    QTemporaryDir m_config;
    std::shared_ptr<platform::Settings> m_settings;
    std::unique_ptr<ShownHandle> m_shown;
};

void TestFileChooser::initTestCase() {
    const QString problem = m_service.start();
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    qputenv("HOME", QFile::encodeName(m_service.home()));
    const QDir home(m_service.home());
    QVERIFY(home.mkpath(u"papers/notes"_s));
    for (const QString &name : {u"papers/a.txt"_s, u"papers/b.txt"_s, u"papers/c.png"_s, u"papers/d.pdf"_s,
                                u"papers/notes/e.txt"_s})
        writeFile(home.filePath(name));
}

void TestFileChooser::init() {
    m_settings = std::make_shared<platform::Settings>(m_config.filePath(u"settings.ini"_s));
    m_settings->remove(u"files/last-folder"_s);
    m_shown = std::make_unique<ShownHandle>(QUrl(), m_settings);
    m_shown->show();
    QVERIFY(m_shown->load(m_service.url(u"/test/files"_s)));
}

void TestFileChooser::cleanup() {
    m_shown.reset();
    m_settings.reset();
}

bool TestFileChooser::openChooser(FakeUser &user, const QString &id) {
    QWebEnginePage *page = m_shown->handle.page();
    const QPoint field = centreOf(page, id);
    return QTest::qWaitFor(
        [&] {
            if (!user.opened) {
                QTest::mouseClick(m_shown->input(), Qt::LeftButton, {}, field);
                // Clicks in quick succession would be a double click, which opens nothing.
                QTest::qWait(1000);
            }
            return user.opened;
        },
        15000);
}

QString TestFileChooser::fieldNames(const QString &id) const {
    return evaluate(
               m_shown->handle.page(),
               u"[...document.getElementById('%1').files].map(f => f.webkitRelativePath || f.name).join(',')"_s
                   .arg(id))
        .toString();
}

int TestFileChooser::changes() const {
    return evaluate(m_shown->handle.page(), u"window.changes"_s).toInt();
}

void TestFileChooser::opensHomeFirstThenTheLastFolder() {
    const QDir home(m_service.home());
    FakeUser first([&](QFileDialog *dialog) { typeAndPressEnter(dialog, {u"papers"_s, u"a.txt"_s}); });
    QVERIFY(openChooser(first, u"one"_s));
    QCOMPARE(first.seen.folder, home.absolutePath());
    QCOMPARE(first.seen.mode, QFileDialog::ExistingFile);
    QTRY_COMPARE(fieldNames(u"one"_s), u"a.txt"_s);

    FakeUser second([](QFileDialog *dialog) { typeAndPressEnter(dialog, {u"b.txt"_s}); });
    QVERIFY(openChooser(second, u"one"_s));
    QCOMPARE(second.seen.folder, home.filePath(u"papers"_s));
    QTRY_COMPARE(fieldNames(u"one"_s), u"b.txt"_s);

    // Kept for the next run, and forgotten once the folder is gone.
    QCOMPARE(platform::Settings(m_settings->filePath()).text(u"files/last-folder"_s),
             home.filePath(u"papers"_s));
    m_settings->setValue(u"files/last-folder"_s, home.filePath(u"gone"_s));
    FakeUser third([](QFileDialog *dialog) { dialog->reject(); });
    QVERIFY(openChooser(third, u"one"_s));
    QCOMPARE(third.seen.folder, home.absolutePath());
}

void TestFileChooser::multipleGivesEveryChosenFile_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("two quoted names typed") << false;
    QTest::newRow("two names clicked") << true;
}

void TestFileChooser::multipleGivesEveryChosenFile() {
    QFETCH(bool, byMouse);
    m_settings->setValue(u"files/last-folder"_s, QDir(m_service.home()).filePath(u"papers"_s));
    FakeUser user([byMouse](QFileDialog *dialog) {
        if (byMouse)
            clickNames(dialog, {u"a.txt"_s, u"b.txt"_s});
        else
            typeAndPressEnter(dialog, {u"\"a.txt\" \"b.txt\""_s});
    });
    QVERIFY(openChooser(user, u"many"_s));
    QCOMPARE(user.seen.mode, QFileDialog::ExistingFiles);
    QTRY_COMPARE(fieldNames(u"many"_s), u"a.txt,b.txt"_s);
    QCOMPARE(m_service.latestReport(u"many"_s), u"a.txt,b.txt"_s);
}

void TestFileChooser::acceptFiltersTheList() {
    m_settings->setValue(u"files/last-folder"_s, QDir(m_service.home()).filePath(u"papers"_s));
    QStringList listed;
    FakeUser user([&listed](QFileDialog *dialog) {
        auto *list = dialog->findChild<QAbstractItemView *>(u"listView"_s);
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) >= 4);
        // Anything the filter lets through would have come by now.
        QTest::qWait(500);
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
        dialog->reject();
    });
    QVERIFY(openChooser(user, u"many"_s));
    QCOMPARE(user.seen.filters.size(), 2);
    QVERIFY2(user.seen.filters[0].startsWith(u"Accepted files ("_s), qPrintable(user.seen.filters[0]));
    QVERIFY(user.seen.filters[0].contains(u"*.txt"_s) && user.seen.filters[0].contains(u"*.png"_s));
    QCOMPARE(user.seen.filters[1], u"All files (*)"_s);
    listed.sort();
    QCOMPARE(listed, (QStringList{u"a.txt"_s, u"b.txt"_s, u"c.png"_s, u"notes"_s}));
}

void TestFileChooser::cancelledChooserLeavesThePage() {
    m_settings->setValue(u"files/last-folder"_s, QDir(m_service.home()).filePath(u"papers"_s));
    const auto cancel = [](QFileDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); };
    FakeUser first(cancel);
    QVERIFY(openChooser(first, u"one"_s));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(300);
    QCOMPARE(fieldNames(u"one"_s), QString());
    QCOMPARE(changes(), 0);

    FakeUser choose([](QFileDialog *dialog) { typeAndPressEnter(dialog, {u"a.txt"_s}); });
    QVERIFY(openChooser(choose, u"one"_s));
    QTRY_COMPARE(fieldNames(u"one"_s), u"a.txt"_s);
    QCOMPARE(changes(), 1);
    FakeUser again(cancel);
    QVERIFY(openChooser(again, u"one"_s));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTest::qWait(300);
    // The engine (Chromium 102 in Qt 6.4, 122 in Qt 6.8) empties a field whose chooser was cancelled;
    // Qt's API offers no answer that keeps what it held.
    QCOMPARE(fieldNames(u"one"_s), QString());
}

void TestFileChooser::folderUpload() {
    m_settings->setValue(u"files/last-folder"_s, QDir(m_service.home()).filePath(u"papers"_s));
    FakeUser user([](QFileDialog *dialog) { typeAndPressEnter(dialog, {u"notes"_s}); });
    QVERIFY(openChooser(user, u"folder"_s));
    QCOMPARE(user.seen.mode, QFileDialog::Directory);
    QTRY_COMPARE(fieldNames(u"folder"_s), u"notes/e.txt"_s);
}

QTEST_MAIN(TestFileChooser)
#include "tst_file_chooser.moc"
