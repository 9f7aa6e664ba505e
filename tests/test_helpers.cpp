// The tests' own doubles and drivers: the fake platform fails a test on a
// question it was given no answer for, and the dialog driver hands a dialog
// on only once it is active, failing when the dialog waited for does not come.
#include "dialogdriver.h"
#include "fakeplatform.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Runs f from inside the modal loop of a dialog, as the program's questions come.
void insideAModalLoop(const std::function<void()>& f) {
    // The timer can only fire once exec() has started its event loop, so f runs inside it. The
    // call to accept() then ends the loop. A failed check inside f returns from f alone, so
    // accept() is still reached and exec() does not hang.
    QDialog outer;
    QTimer::singleShot(0, &outer, [&] {
        f();
        outer.accept();
    });
    outer.exec();
}

// A dialog of its own class, shown modally by exec().
class NamedDialog : public QDialog {
    Q_OBJECT
public:
    // The class carries Q_OBJECT so that it has a meta object of its own. Without it, matching by
    // class could not tell it from a plain QDialog. The object name is what a search by name looks
    // at.
    explicit NamedDialog(const QString& name) { setObjectName(name); }
};
} // namespace

// Several tests here check that a helper fails the test it is used in. QEXPECT_FAIL turns the next
// failing check into an expected failure, and Continue lets the test go on. It must stand directly
// before the call that is to fail, because a passing check in between would count as an unexpected
// pass.
class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void unqueuedQuestionFails_data();
    void unqueuedQuestionFails();
    void queuedAnswersAndPlainBoxes();
    void answerNotOfferedFails();
    void answerNeverAskedFails();

    void dialogHandedOnOnceActive();
    void dialogLeftOpenIsRejected();
    void missingDialogFails();
    void dialogsTellByClassNameAndInstance_data();
    void dialogsTellByClassNameAndInstance();
    void anotherDialogInTheWayFails();
    void watcherAnswersEveryBoxAndBoxesOverDialogs();
    void drainDeliversWhatEventsPost();
};

// Each kind of question, asked inside a modal loop with nothing queued.
void TestHelpers::unqueuedQuestionFails_data() {
    // The second column is a text the failure message has to contain, so that the question can be
    // recognised: the text of a box, the title of a file dialog or the starting colour.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("Tak/Nie box") << QStringLiteral("box") << QStringLiteral("Czy usunąć wybranego ucznia?");
    QTest::newRow("Tak/Nie/Anuluj box") << QStringLiteral("box3") << QStringLiteral("Czy zapisać zmiany?");
    QTest::newRow("open dialog") << QStringLiteral("open") << QStringLiteral("Otwórz zestawienie");
    QTest::newRow("save dialog") << QStringLiteral("save") << QStringLiteral("Zapisz raport");
    QTest::newRow("folder dialog") << QStringLiteral("folder") << QStringLiteral("Wybierz folder");
    QTest::newRow("colour dialog") << QStringLiteral("colour") << QStringLiteral("#102030");
}

void TestHelpers::unqueuedQuestionFails() {
    QFETCH(QString, kind);
    QFETCH(QString, named);
    // The fake has to exist before Platform::instance() is called, since the questions below are
    // expected to reach it.
    FakePlatform fake;
    Platform& p = Platform::instance();
    FileDialogRequest request;
    request.title = named;
    // The three results start with values none of the questions may return here, so a result that
    // was never set is noticed.
    QString gotText = QStringLiteral("?");
    QColor gotColour = Qt::red;
    QMessageBox::StandardButton gotButton = QMessageBox::NoButton;
    QEXPECT_FAIL("", "an unqueued question fails the test", Continue);
    // One kind of question is asked per data row; the two boxes differ in their buttons and in the
    // default, Yes for one and Cancel for the other.
    insideAModalLoop([&] {
        if (kind == QLatin1String("box"))
            gotButton = p.messageBox(nullptr, QMessageBox::Question, QStringLiteral("Pytanie"), named,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        else if (kind == QLatin1String("box3"))
            gotButton = p.messageBox(nullptr, QMessageBox::Question, QStringLiteral("Pytanie"), named,
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
        else if (kind == QLatin1String("open")) gotText = p.openFileName(nullptr, request);
        else if (kind == QLatin1String("save")) gotText = p.saveFileName(nullptr, request);
        else if (kind == QLatin1String("folder")) gotText = p.folderName(nullptr, request);
        else gotColour = p.pickColor(nullptr, QColor(named));
    });
    // The test goes on after the failure, with the default answer or a cancel.
    QCOMPARE(fake.unanswered.size(), 1);
    QVERIFY2(fake.unanswered[0].contains(named), qPrintable(fake.unanswered[0]));
    // A box returns its default button, a colour dialog an invalid colour, and the three file and
    // folder dialogs an empty name, which is how a cancel looks.
    if (kind == QLatin1String("box")) QCOMPARE(gotButton, QMessageBox::Yes);
    else if (kind == QLatin1String("box3")) QCOMPARE(gotButton, QMessageBox::Cancel);
    else if (kind == QLatin1String("colour")) QVERIFY(!gotColour.isValid());
    else QCOMPARE(gotText, QString());
}

void TestHelpers::queuedAnswersAndPlainBoxes() {
    FakePlatform fake;
    Platform& p = Platform::instance();
    // A box of one button needs no answer.
    QCOMPARE(p.messageBox(nullptr, QMessageBox::Warning, QStringLiteral("Ostrzeżenie"), QStringLiteral("a"),
                          QMessageBox::Ok, QMessageBox::Ok),
             QMessageBox::Ok);
    // Answers are used up in the order they were queued. Each is the opposite of the default of
    // the box it is meant for, so a returned default would not pass for the queued answer.
    fake.answers << QMessageBox::No << QMessageBox::Yes;
    // Open and save dialogs share this queue: the first name goes to the open dialog, and the
    // empty one is a cancel for the save dialog. Folders have a queue of their own.
    fake.fileNames << QStringLiteral("/tmp/a.txt") << QString();
    fake.folderNames << QStringLiteral("/tmp");
    fake.colours << QColor(Qt::blue);
    insideAModalLoop([&] {
        QCOMPARE(p.messageBox(nullptr, QMessageBox::Question, QString(), QStringLiteral("b"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes),
                 QMessageBox::No);
        QCOMPARE(p.messageBox(nullptr, QMessageBox::Question, QString(), QStringLiteral("c"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
                 QMessageBox::Yes);
        QCOMPARE(p.openFileName(nullptr, {}), QStringLiteral("/tmp/a.txt"));
        QCOMPARE(p.saveFileName(nullptr, {}), QString()); // a cancel queued
        QCOMPARE(p.folderName(nullptr, {}), QStringLiteral("/tmp"));
        QCOMPARE(p.pickColor(nullptr, Qt::black), QColor(Qt::blue));
    });
    QCOMPARE(fake.unanswered, QStringList());
    // The warning with one button is recorded along with the two questions. Among the file dialogs
    // only open and save are counted, not the folder dialog.
    QCOMPARE(fake.messages.size(), 3);
    QCOMPARE(fake.fileDialogs.size(), 2);
}

void TestHelpers::answerNotOfferedFails() {
    FakePlatform fake;
    // The box below offers only Ok, so the queued Yes cannot be a valid reply. Without the queued
    // answer the same kind of box would pass unasked.
    fake.answers << QMessageBox::Yes;
    QEXPECT_FAIL("", "an answer the box does not offer fails the test", Continue);
    Platform::instance().messageBox(nullptr, QMessageBox::Warning, QString(), QStringLiteral("Nie można zapisać"),
                                    QMessageBox::Ok, QMessageBox::Ok);
    QCOMPARE(fake.unanswered.size(), 1);
    QVERIFY2(fake.unanswered[0].contains(QStringLiteral("Nie można zapisać")), qPrintable(fake.unanswered[0]));
}

void TestHelpers::answerNeverAskedFails() {
    // Held by pointer so that the test can destroy it at a chosen moment: the leftover answers are
    // reported when the fake goes away, and that has to happen after QEXPECT_FAIL. The two
    // leftover queues together must give a single failure, as only one is expected.
    auto fake = std::make_unique<FakePlatform>();
    fake->answers << QMessageBox::Yes;
    fake->fileNames << QStringLiteral("/tmp/raport.txt");
    QEXPECT_FAIL("", "an answer queued for a question that never came fails the test", Continue);
    fake.reset();
    // If destroying the fake had raised no failure, this passing check would meet the expectation
    // still pending and be reported as an unexpected pass.
    QVERIFY(true);
}

void TestHelpers::dialogHandedOnOnceActive() {
    QWidget below;
    below.show();
    // The window below must be active first; only then does the dialog have to take the activation
    // over before it is handed on.
    QVERIFY(QTest::qWaitForWindowActive(&below));
    QDialog dialog(&below);
    auto* edit = new QLineEdit(&dialog);
    bool wasActive = false;
    int result = -1;
    // The first function opens the dialog and blocks in exec(). The second is called from within
    // that loop with the dialog found, and its accept() lets the first one return.
    const bool came = WhenDialog<QDialog>([&] { result = dialog.exec(); },
                                          [&](QDialog* d) {
                                              wasActive = QApplication::activeWindow() == d;
                                              QTest::keyClicks(edit, QStringLiteral("3b"));
                                              d->accept();
                                          });
    QVERIFY(came);
    QVERIFY(wasActive);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(edit->text(), QStringLiteral("3b"));
}

void TestHelpers::dialogLeftOpenIsRejected() {
    QDialog dialog;
    int result = -1;
    // The action does nothing, so exec() would never return by itself. The driver rejects a dialog
    // that is still open after its action, and that ends the loop.
    QVERIFY(WhenShown(&dialog, [&] { result = dialog.exec(); }, [] {}));
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

void TestHelpers::missingDialogFails() {
    bool driven = false;
    // IfDialog only reports that no dialog came, while WhenDialog below treats the same case as a
    // failure. In neither case may the action run.
    QVERIFY(!IfDialog<QDialog>([] {}, [&](QDialog*) { driven = true; }));
    QEXPECT_FAIL("", "a dialog waited for that does not come fails the test", Continue);
    const bool came = WhenDialog<QDialog>([] {}, [&](QDialog*) { driven = true; });
    QVERIFY(!came);
    QVERIFY(!driven);
}

void TestHelpers::dialogsTellByClassNameAndInstance_data() {
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("matches");
    QTest::newRow("its class") << QStringLiteral("class") << true;
    QTest::newRow("a base class") << QStringLiteral("base") << true;
    QTest::newRow("a base class, its own left out") << QStringLiteral("base except") << false;
    QTest::newRow("another class") << QStringLiteral("other") << false;
    QTest::newRow("its name") << QStringLiteral("name") << true;
    QTest::newRow("another name") << QStringLiteral("other name") << false;
    QTest::newRow("itself") << QStringLiteral("instance") << true;
    QTest::newRow("another instance") << QStringLiteral("other instance") << false;
}

void TestHelpers::dialogsTellByClassNameAndInstance() {
    QFETCH(QString, wanted);
    QFETCH(bool, matches);
    // Both dialogs have the same class and object name, so only a search by instance can tell them
    // apart.
    NamedDialog dialog(QStringLiteral("dlgUczen"));
    NamedDialog other(QStringLiteral("dlgUczen"));
    DialogWanted w;
    if (wanted == QLatin1String("class")) w = DialogWanted::of<NamedDialog>();
    else if (wanted == QLatin1String("base")) w = DialogWanted::of<QDialog>();
    else if (wanted == QLatin1String("base except")) {
        w = DialogWanted::of<QDialog>();
        // A search for the base class would also take this dialog; listing its meta object as an
        // exception leaves the class out.
        w.except << &NamedDialog::staticMetaObject;
    }
    else if (wanted == QLatin1String("other")) w = DialogWanted::of<QFileDialog>();
    else if (wanted == QLatin1String("name")) w = DialogWanted::of<QDialog>(QStringLiteral("dlgUczen"));
    else if (wanted == QLatin1String("other name")) w = DialogWanted::of<QDialog>(QStringLiteral("dlgPrzedmiot"));
    else if (wanted == QLatin1String("instance")) w = DialogWanted::the(&dialog);
    else w = DialogWanted::the(&other);
    QCOMPARE(w.matches(&dialog), matches);
    QVERIFY(!w.matches(nullptr));
    bool driven = false;
    // When the driver does not take the dialog, something else has to end its exec(). The code 7
    // differs from Accepted and Rejected, so the result shows who closed it.
    QTimer closer; // closes the dialog the driver does not take, as a user would
    closer.setInterval(5);
    connect(&closer, &QTimer::timeout, &dialog, [&] {
        // The timer repeats, so it may fire before the dialog is up; it acts only once the dialog
        // is visible and is the active modal one.
        if (dialog.isVisible() && QApplication::activeModalWidget() == &dialog) dialog.done(7);
    });
    // Started only for rows that do not match. Otherwise it could close the dialog before the
    // driver handed it on.
    if (!matches) closer.start();
    int result = -1;
    // With Maybe, a dialog that does not match is no failure as long as it goes away, so each data
    // row can use the same call.
    const bool came = DialogDriver::drive(w, [&] { result = dialog.exec(); }, [&](QDialog*) { driven = true; },
                                          DialogDriver::Expect::Maybe);
    QCOMPARE(came, matches);
    QCOMPARE(driven, matches);
    // A matched dialog is left open by the action and is therefore rejected by the driver.
    QCOMPARE(result, matches ? int(QDialog::Rejected) : 7);
}

void TestHelpers::anotherDialogInTheWayFails() {
    QDialog stray;
    stray.setWindowTitle(QStringLiteral("Obcy"));
    int result = -1;
    QEXPECT_FAIL("", "another dialog in the way fails the test and is closed", Continue);
    // Maybe excuses a dialog that does not come, but not a different one that blocks the way. The
    // source location is passed by hand only because the argument after it is given too.
    const bool came = DialogDriver::drive(DialogWanted::of<QFileDialog>(), [&] { result = stray.exec(); }, {},
                                          DialogDriver::Expect::Maybe, std::source_location::current(), 50);
    QVERIFY(!came);
    QCOMPARE(result, int(QDialog::Rejected));
}

// A box shown over a dialog in hand is answered by a watcher; the watcher
// takes every box while it lives and counts them.
void TestHelpers::watcherAnswersEveryBoxAndBoxesOverDialogs() {
    QStringList answered;
    // Each box that appears is answered with No and its text noted. The handler needs a No button
    // in the box, so it must not meet a box without one.
    DialogWatcher<QMessageBox> boxes([&](QMessageBox* box) {
        answered << box->text();
        box->button(QMessageBox::No)->click();
    });
    QDialog dialog;
    QList<int> replies;
    // Opens a box over the dialog and blocks until it is answered, so two calls in a row give two
    // boxes one after the other.
    auto ask = [&](const QString& text) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Pytanie"), text, QMessageBox::Yes | QMessageBox::No,
                        &dialog);
        replies << box.exec();
    };
    QVERIFY(WhenShown(&dialog, [&] { dialog.exec(); }, [&] {
        ask(QStringLiteral("pierwsze"));
        ask(QStringLiteral("drugie"));
    }));
    QCOMPARE(answered, (QStringList{QStringLiteral("pierwsze"), QStringLiteral("drugie")}));
    QCOMPARE(replies, (QList<int>{QMessageBox::No, QMessageBox::No}));
    QCOMPARE(boxes.handled(), 2);
    // The watcher has to stop before the last box is shown. That box has only an Ok button, and it
    // is meant for WhenDialog; the count staying at 2 shows that the watcher left it alone.
    boxes.stop();
    bool driven = false;
    QMessageBox last(QMessageBox::Information, QString(), QStringLiteral("po"), QMessageBox::Ok);
    QVERIFY(WhenDialog<QMessageBox>([&] { last.exec(); }, [&](QMessageBox*) { driven = true; }));
    QVERIFY(driven);
    QCOMPARE(boxes.handled(), 2);
}

void TestHelpers::drainDeliversWhatEventsPost() {
    QStringList steps;
    QObject context;
    // Each step posts the next one only when it runs, so the third does not exist until the second
    // has been delivered. Delivering just the events waiting at the start would stop at "1".
    QMetaObject::invokeMethod(
        &context,
        [&] {
            steps << QStringLiteral("1");
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    steps << QStringLiteral("2");
                    QMetaObject::invokeMethod(&context, [&] { steps << QStringLiteral("3"); }, Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    // Has to go on until nothing is left in the queue. The steps refer to the local list and
    // context, which are still alive at this point.
    DialogDriver::drainEvents();
    QCOMPARE(steps, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// The dialogs and message boxes need a QApplication, which this main function creates.
QTEST_MAIN(TestHelpers)
#include "test_helpers.moc"
