// The completing combo box, the loading of dictionaries into it, and the
// colour of the focused field in the dialogs of the grade sheet.
#include "fakeplatform.h"
#include "options/completingcombobox.h"
#include "options/highlight.h"
#include "options/programoptions.h"
#include "sheet/bulkentrydialog.h"
#include "sheet/studentdialog.h"
#include "sheet/subjectdialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// One key as a keyboard gives it: press with its text, then release.
void key(QWidget* w, int code, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // sendEvent hands the event straight to the widget and returns once it is handled, so a box
    // driven through this helper needs neither the focus nor an active window.
    QKeyEvent press(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, text);
    QApplication::sendEvent(w, &release);
}

// Qt numbers its letter keys by the capital, so "a" goes out as code 0x41 with the text "a", and
// "ł" as 0x141, the code of "Ł", with the text "ł".
void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text) key(w, c.toUpper().unicode(), QString(c));
}

// A combo box is judged by the line edit inside it, as that is where the typed text has its
// background. lineEdit() is null for a box that cannot be edited, so pass editable ones only.
QColor fieldColour(QWidget* w) {
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->lineEdit()->palette().color(QPalette::Base);
    return w->palette().color(QPalette::Base);
}

// The colour of an unpainted field. QApplication::palette(w) gives the application's palette for
// the widget's class, so a colour set on w itself does not shift this reference.
QColor windowColour(QWidget* w) { return QApplication::palette(w).color(QPalette::Base); }

// The fields painted in START_KolorE, by object name.
QStringList highlighted(const QList<QWidget*>& fields) {
    // The option is read again at each call, so a test that changes START_KolorE is measured
    // against the new colour. A field in neither the active nor the default colour is listed with
    // "?" after its name, which makes a comparison with plain names fail on a leftover colour.
    QStringList out;
    const QColor active = ColourFromOption(Options().START_KolorE);
    for (QWidget* f : fields) {
        if (fieldColour(f) == active)
            out << f->objectName();
        else if (fieldColour(f) != windowColour(f))
            out << f->objectName() + QStringLiteral("?");
    }
    return out;
}
} // namespace

// A slot with a _data twin runs once for each row of that table, and init() comes before every
// such run, so options set by one row do not reach the next.
class TestCompletion : public QObject {
    Q_OBJECT
private slots:
    void init();
    void completion_data();
    void completion();
    void keysThatNeverComplete();
    void offStillLetsChoose();
    void currentOnlyFromList_data();
    void currentOnlyFromList();
    void loadDictionary();
    void dialogsLoadAtEveryShowing_data();
    void dialogsLoadAtEveryShowing();
    void colourOption();
    void studentDialogHighlight();
    void subjectDialogAbbreviationNeverHighlighted();
    void bulkEntryHighlight();

private:
    std::unique_ptr<TCompletingComboBox> box(const QStringList& items, bool completion);
};

// Options() refers to options shared by the boxes and dialogs, so assigning a fresh ProgramOptions
// undoes whatever the previous test set.
void TestCompletion::init() { Options() = ProgramOptions(); }

// The option has to be set before LoadDictionary, because the box takes its completion setting
// from there; a later change of the option alone does not reach it. The box has no parent, so the
// returned pointer is its only owner.
std::unique_ptr<TCompletingComboBox> TestCompletion::box(const QStringList& items, bool completion) {
    auto b = std::make_unique<TCompletingComboBox>();
    Options().SLO_AutoUzup = completion;
    LoadDictionary(b.get(), items, true);
    b->show();
    return b;
}

// "typed" is sent key by key; "selected" is the part filled in, left selected so that the next key
// replaces it. For "ant": "a" gives "Anna" with "nna" selected, "n" gives "Anna" with "na"
// selected, and "t" leaves "Ant", which becomes "Antoni" with "oni" selected.
void TestCompletion::completion_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    const QStringList names = {"Anna", "Antoni", "Łucja"};
    QTest::newRow("first match") << names << true << "a" << "Anna" << "nna";
    QTest::newRow("typed on") << names << true << "ant" << "Antoni" << "oni";
    QTest::newRow("item's capitals") << names << true << "ANT" << "Antoni" << "oni";
    QTest::newRow("Polish letter, other case") << names << true << "ł" << "Łucja" << "ucja";
    QTest::newRow("no item begins so") << names << true << "b" << "b" << "";
    // After four keys the field holds the whole "Anna"; the "b" then matches no item and is just
    // appended. The capital "A" taken from the item stays, hence "Annab".
    QTest::newRow("past every item") << names << true << "annab" << "Annab" << "";
    QTest::newRow("whole item") << names << true << "Anna" << "Anna" << "";
    QTest::newRow("empty dictionary") << QStringList() << true << "a" << "a" << "";
    QTest::newRow("completion off") << names << false << "a" << "a" << "";
}

void TestCompletion::completion() {
    QFETCH(QStringList, items);
    QFETCH(bool, on);
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, selected);
    auto b = box(items, on);
    QCOMPARE(b->TextCompletion(), on);
    typeKeys(b.get(), typed);
    QCOMPARE(b->currentText(), text);
    QCOMPARE(b->lineEdit()->selectedText(), selected);
}

// The field goes back and forth between "A" and the completed "Anna". Erasing must stay possible:
// if releasing Backspace completed again, the selected "nna" would return as soon as it was
// removed.
void TestCompletion::keysThatNeverComplete() {
    auto b = box({"Anna", "Antoni"}, true);
    QLineEdit* edit = b->lineEdit();
    typeKeys(b.get(), QStringLiteral("a"));
    QCOMPARE(edit->selectedText(), QStringLiteral("nna"));
    key(b.get(), Qt::Key_Backspace);
    QCOMPARE(b->currentText(), QStringLiteral("A"));
    QCOMPARE(edit->selectedText(), QString());
    key(b.get(), Qt::Key_Shift);
    QCOMPARE(b->currentText(), QStringLiteral("A"));
    // Releasing an arrow key completes again.
    key(b.get(), Qt::Key_Left);
    QCOMPARE(b->currentText(), QStringLiteral("Anna"));
    QCOMPARE(edit->selectedText(), QStringLiteral("nna"));
    // Delete removes the selected "nna" as Backspace does, and its release must leave "A" alone
    // too.
    key(b.get(), Qt::Key_Delete);
    QCOMPARE(b->currentText(), QStringLiteral("A"));
    QCOMPARE(edit->selectedText(), QString());
    // So does Control, and so does End.
    key(b.get(), Qt::Key_Control);
    QCOMPARE(b->currentText(), QStringLiteral("Anna"));
    // Back to "A" first: with "Anna" already whole, the check after End would hold even if End
    // completed nothing.
    key(b.get(), Qt::Key_Backspace);
    key(b.get(), Qt::Key_End);
    QCOMPARE(b->currentText(), QStringLiteral("Anna"));
}

// Both items begin with "an", so text left as typed shows that completion is off; the list must
// still work for picking.
void TestCompletion::offStillLetsChoose() {
    auto b = box({"Anna", "Antoni"}, false);
    typeKeys(b.get(), QStringLiteral("an"));
    QCOMPARE(b->currentText(), QStringLiteral("an"));
    b->showPopup();
    QAbstractItemView* view = b->view();
    QTRY_VERIFY(view->isVisible());
    // Row 1 is the second item. The Return goes to the list's view and not to the box, since the
    // open popup takes the keys.
    view->setCurrentIndex(b->model()->index(1, 0));
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(b->currentText(), QStringLiteral("Antoni"));
}

// A box whose current item is only one picked from the list: a typed text
// equal to an item does not make it current, neither at Enter nor when the
// box loses the focus; stepping with the arrow keys does.
void TestCompletion::currentOnlyFromList_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("keyAfter"); // 0: the focus leaves instead
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("text");
    QTest::newRow("typed, Enter") << "Ewa" << int(Qt::Key_Return) << -1 << "Ewa";
    QTest::newRow("typed, keypad Enter") << "Ewa" << int(Qt::Key_Enter) << -1 << "Ewa";
    QTest::newRow("typed, the focus leaves") << "Ewa" << 0 << -1 << "Ewa";
    QTest::newRow("stepped to with Down") << "" << int(Qt::Key_Down) << 0 << "Anna";
    // Down steps from the current index, not from the typed text: the typed item stands at 1, but
    // the index is still -1, so the step ends at 0.
    QTest::newRow("typed, then Down") << "Ewa" << int(Qt::Key_Down) << 0 << "Anna";
}

void TestCompletion::currentOnlyFromList() {
    QFETCH(QString, typed);
    QFETCH(int, keyAfter);
    QFETCH(int, current);
    QFETCH(QString, text);
    // A real window with a second field is needed, because one case moves the focus out of the
    // box. Both children belong to the window and go with it.
    QWidget window;
    auto* b = new TCompletingComboBox(&window);
    auto* other = new QLineEdit(&window);
    b->addItems({"Anna", "Ewa"});
    // QComboBox makes the first item added to an empty box current, so the index is put back to -1
    // before the test begins.
    b->setCurrentIndex(-1);
    b->setCurrentOnlyFromList(true);
    window.show();
    // Focus changes reach a widget only in an active window; without this wait hasFocus() below
    // could be false.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    b->setFocus(Qt::MouseFocusReason);
    QVERIFY(b->hasFocus());
    typeKeys(b, typed);
    if (keyAfter) QTest::keyClick(b, Qt::Key(keyAfter));
    else other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(b->currentIndex(), current);
    QCOMPARE(b->currentText(), text);
    // The plain combo box makes the matching item current.
    b->setCurrentOnlyFromList(false);
    b->setFocus(Qt::MouseFocusReason);
    // The row that ran before may have left an item current, so the index is cleared. setEditText
    // changes the text alone, and it is Enter that then finds the item at index 1.
    b->setCurrentIndex(-1);
    b->setEditText(QStringLiteral("Ewa"));
    QTest::keyClick(b, Qt::Key_Return);
    QCOMPARE(b->currentIndex(), 1);
}

void TestCompletion::loadDictionary() {
    TCompletingComboBox b;
    QVERIFY(!b.TextCompletion()); // off until a dictionary is loaded
    b.setEditText(QStringLiteral("Ewa"));
    QStringList dictionary = {"Anna", "Zenon", "Bożena"};
    Options().SLO_AutoUzup = true;
    // With false the text typed before survives, although it is no item of the dictionary and
    // filling an empty combo box would by itself show the first item.
    LoadDictionary(&b, dictionary, false);
    QVERIFY(b.TextCompletion());
    QCOMPARE(b.currentText(), QStringLiteral("Ewa")); // kept
    QStringList items;
    for (int i = 0; i < b.count(); ++i) items << b.itemText(i);
    QCOMPARE(items, dictionary); // in the dictionary's order
    dictionary << QStringLiteral("Adam");
    Options().SLO_AutoUzup = false;
    LoadDictionary(&b, dictionary, true);
    QVERIFY(!b.TextCompletion());
    QCOMPARE(b.currentText(), QString());
    // Loading replaces the items: appending the four to the three already there would give seven.
    QCOMPARE(b.count(), 4);
    LoadDictionary(&b, {}, true);
    QCOMPARE(b.count(), 0);
}

// A dialog's box holds the dictionary as it was when the dialog was shown: a
// later change reaches it at the next showing, with the option's completion.
void TestCompletion::dialogsLoadAtEveryShowing_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("keepsText");
    QTest::newRow("student dialog, first name") << "student" << true;
    QTest::newRow("subject dialog, subject name") << "subject" << true;
    QTest::newRow("bulk entry, subject") << "bulk subject" << false;
    QTest::newRow("bulk entry, first name") << "bulk first name" << false;
}

void TestCompletion::dialogsLoadAtEveryShowing() {
    QFETCH(QString, which);
    QFETCH(bool, keepsText);
    FakePlatform fake;
    GradeSheet sheet;
    sheet.ResetTable(4, 25);
    // Declared after the sheet and therefore destroyed before it, as two of the dialogs hold a
    // pointer to that sheet.
    std::unique_ptr<QDialog> dialog;
    TCompletingComboBox* b = nullptr;
    // Neither pointer owns anything: the box belongs to the dialog, the dictionary to the shared
    // options.
    QStringList* dictionary = nullptr;
    if (which == QLatin1String("student")) {
        auto* d = new TfrmUczenDodajLubPopraw(&sheet);
        dialog.reset(d);
        b = d->CompletingComboBox1;
        dictionary = &Options().SLO_Imie;
    } else if (which == QLatin1String("subject")) {
        auto* d = new TfrmPrzedmiotDodajLubPopraw(&sheet);
        dialog.reset(d);
        b = d->CompletingComboBox1;
        dictionary = &Options().SLO_Przedmiot;
    } else {
        auto* d = new TfrmWprPrzedmiotyUczniow;
        dialog.reset(d);
        const bool subject = which.contains(QLatin1String("subject"));
        b = subject ? d->CompletingComboBoxP : d->CompletingComboBoxUimie;
        dictionary = subject ? &Options().SLO_Przedmiot : &Options().SLO_Imie;
    }
    *dictionary = QStringList{"Anna", "Ewa"};
    Options().SLO_AutoUzup = false;
    dialog->show();
    QCOMPARE(b->count(), 2);
    QVERIFY(!b->TextCompletion());

    // Both the dictionary and the option change while the dialog is on screen; the box must still
    // hold two items and no completion until the dialog is hidden and shown again.
    dictionary->append(QStringLiteral("Zenon"));
    Options().SLO_AutoUzup = true;
    QCOMPARE(b->count(), 2);
    QVERIFY(!b->TextCompletion());
    dialog->hide();
    // Set while hidden, so the next showing decides its fate: the student and subject dialogs keep
    // it, the bulk entry empties its boxes.
    b->setEditText(QStringLiteral("Ola"));
    dialog->show();
    QCOMPARE(b->count(), 3);
    QCOMPARE(b->itemText(2), QStringLiteral("Zenon"));
    QVERIFY(b->TextCompletion());
    QCOMPARE(b->currentText(), keepsText ? QStringLiteral("Ola") : QString());
}

void TestCompletion::colourOption() {
    // The lowest byte is red, then green, then blue: 33023 is 0x0080FF, so red 0xFF = 255, green
    // 0x80 = 128 and blue 0.
    QCOMPARE(ColourFromOption(33023), QColor(255, 128, 0));
    QCOMPARE(ColourFromOption(0x00332211), QColor(0x11, 0x22, 0x33));
    QCOMPARE(ColourFromOption(0), QColor(0, 0, 0));
}

void TestCompletion::studentDialogHighlight() {
    FakePlatform fake;
    GradeSheet sheet;
    sheet.ResetTable(4, 25);
    TfrmUczenDodajLubPopraw d(&sheet);
    const QList<QWidget*> fields = {d.Edit1, d.CompletingComboBox1};
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The first focus arrives through events after the window is shown, so the check is repeated
    // until it holds.
    QTRY_COMPARE(highlighted(fields), QStringList({"Edit1"}));
    QTest::keyClick(d.Edit1, Qt::Key_Tab);
    QVERIFY(d.CompletingComboBox1->hasFocus());
    QCOMPARE(highlighted(fields), QStringList({"CompletingComboBox1"}));
    QVERIFY(d.highlight->isHighlighted(d.CompletingComboBox1));
    QVERIFY(!d.highlight->isHighlighted(d.Edit1));
    // A new colour shows at the next focus change.
    Options().START_KolorE = 0x0000FF00;
    d.Edit1->setFocus(Qt::MouseFocusReason);
    QCOMPARE(fieldColour(d.Edit1), QColor(0, 255, 0));
    QCOMPARE(highlighted(fields), QStringList({"Edit1"}));
    d.BitBtnAnuluj->setFocus(Qt::TabFocusReason);
    // An empty list says more than that no field is active: a field left in the former colour
    // would appear here with "?".
    QCOMPARE(highlighted(fields), QStringList());
    // Opening the first name's list keeps the box painted.
    d.CompletingComboBox1->setFocus(Qt::MouseFocusReason);
    // showPopup does nothing on a combo box without items, so one is added before the list is
    // opened.
    d.CompletingComboBox1->addItem(QStringLiteral("Anna"));
    d.CompletingComboBox1->showPopup();
    QTRY_VERIFY(d.CompletingComboBox1->view()->isVisible());
    QCOMPARE(highlighted(fields), QStringList({"CompletingComboBox1"}));
    d.CompletingComboBox1->hidePopup();
}

void TestCompletion::subjectDialogAbbreviationNeverHighlighted() {
    FakePlatform fake;
    GradeSheet sheet;
    sheet.ResetTable(4, 25);
    TfrmPrzedmiotDodajLubPopraw d(&sheet);
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    const QColor silver(192, 192, 192);
    // Only the box is passed to highlighted(): the abbreviation field has a silver of its own and
    // would be reported with "?".
    QTRY_COMPARE(highlighted({d.CompletingComboBox1}), QStringList({"CompletingComboBox1"}));
    QCOMPARE(fieldColour(d.Edit1), silver);
    QTest::mouseClick(d.Edit1, Qt::LeftButton);
    QVERIFY(d.Edit1->hasFocus());
    QCOMPARE(highlighted({d.CompletingComboBox1}), QStringList());
    QCOMPARE(fieldColour(d.Edit1), silver);
    QVERIFY(!d.highlight->isHighlighted(d.Edit1));
    // The Tab key passes it by.
    d.CompletingComboBox1->setFocus(Qt::MouseFocusReason);
    typeKeys(d.CompletingComboBox1, QStringLiteral("fizyka"));
    QTest::keyClick(d.CompletingComboBox1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), d.BitBtnDodaj);
    // The abbreviation follows from the typed name: "fizyka" gives "FIZ".
    QCOMPARE(d.Edit1->text(), QStringLiteral("FIZ"));
    QCOMPARE(fieldColour(d.Edit1), silver);
}

void TestCompletion::bulkEntryHighlight() {
    FakePlatform fake;
    TfrmWprPrzedmiotyUczniow d;
    const QList<QWidget*> fields = {d.CompletingComboBoxP, d.ListBoxP, d.EditUnazwisko, d.CompletingComboBoxUimie,
                                    d.ListBoxU};
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_COMPARE(highlighted(fields), QStringList({"CompletingComboBoxP"}));
    for (QWidget* f : fields) {
        f->setFocus(Qt::TabFocusReason);
        // Comparing with a list of one name also checks that the field left a moment ago is back
        // in its default colour.
        QCOMPARE(highlighted(fields), QStringList({f->objectName()}));
    }
    d.BitBtnAnuluj->setFocus(Qt::TabFocusReason);
    QCOMPARE(highlighted(fields), QStringList());
    // Leaving a field puts capitals on the typed name, whatever the option says.
    Options().GRAM_NazwiskoImionaDL = false;
    d.EditUnazwisko->setFocus(Qt::TabFocusReason);
    typeKeys(d.EditUnazwisko, QStringLiteral("kowalska-nowak"));
    d.ListBoxU->setFocus(Qt::TabFocusReason);
    // The part after the hyphen gets its capital as well.
    QCOMPARE(d.EditUnazwisko->text(), QStringLiteral("Kowalska-Nowak"));
}

// QTEST_MAIN creates the QApplication that widgets need. The .moc include has to stay, because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCompletion)
#include "test_completion.moc"
