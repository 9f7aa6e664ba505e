// The check-list picker and the two remark dialogs of the conference form,
// driven through their real controls: texts, items, ticking, the closing
// buttons and Escape, the OK rules, "Wybierz uwagę" over the right dictionary
// and what the remarks box refuses.
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "options/completingcombobox.h"
#include "options/highlight.h"
#include "options/pickerdialog.h"
#include "options/programoptions.h"
#include "options/remarkdialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Matches the full text, so "a" does not find "Ewa Maria". The result is null when no item has
// that text, and callers must check it before use.
QListWidgetItem* itemOf(TfrmListaWyboru* picker, const QString& text) {
    const QList<QListWidgetItem*> found = picker->CheckListBox1->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// Space on the item's row, as the keyboard ticks it.
void tick(TfrmListaWyboru* picker, const QString& text) {
    // Space toggles, so a second tick() on the same text takes the tick off again;
    // tickingEnablesAkceptuj uses it that way.
    QListWidgetItem* item = itemOf(picker, text);
    // QVERIFY2 returns from this helper alone. A missing item marks the test failed, but the
    // calling test goes on with its next line.
    QVERIFY2(item, qPrintable(text));
    // The list applies Space to its current item, so the row has to be made current before the key
    // is sent.
    picker->CheckListBox1->setCurrentItem(item);
    QTest::keyClick(picker->CheckListBox1, Qt::Key_Space);
}

// A mouse click on the item's check box.
void clickCheckBox(TfrmListaWyboru* picker, const QString& text) {
    // Asks the list's own style where it draws the indicator, so the click lands on the box under
    // whatever style the test runs with. A click elsewhere on the row would not test the check
    // box.
    QListWidget* list = picker->CheckListBox1;
    QListWidgetItem* item = itemOf(picker, text);
    QVERIFY2(item, qPrintable(text));
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    // visualItemRect gives viewport coordinates, which is why the click further down is sent to
    // the viewport and not to the list itself.
    opt.rect = list->visualItemRect(item);
    // Without HasCheckIndicator the style lays out no check box and the rectangle asked for below
    // would be empty.
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = text;
    opt.font = list->font();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Reads the tick states straight from the items, independently of CheckedItems(). The texts come
// in row order, not in the order of ticking.
QStringList ticked(TfrmListaWyboru* picker) {
    QStringList out;
    for (int i = 0; i < picker->CheckListBox1->count(); ++i)
        if (picker->CheckListBox1->item(i)->checkState() == Qt::Checked) out << picker->CheckListBox1->item(i)->text();
    return out;
}

// The ways a test can close a dialog; used as a data column so that one test body covers them all.
enum class Closing { Accept, Cancel, Escape };

// Escape goes to focusField and not to the dialog, so the test also covers the key getting from
// the field that has the focus up to the dialog. Accept has no effect while its button is
// disabled.
void close(QPushButton* accept, QPushButton* cancel, QWidget* focusField, Closing how) {
    switch (how) {
    case Closing::Accept: QTest::mouseClick(accept, Qt::LeftButton); break;
    case Closing::Cancel: QTest::mouseClick(cancel, Qt::LeftButton); break;
    case Closing::Escape: QTest::keyClick(focusField, Qt::Key_Escape); break;
    }
}

// Key presses with their text, Polish letters included.
void typeText(QWidget* w, const QString& text) {
    // Sends one key event per QChar, with the letter carried as the event's text. QTest::keyClicks
    // narrows each letter to a Latin-1 char, which would lose letters such as "ś" or "ж".
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A combo box is edited through its inner line edit, so the background colour that shows behind
// the text is read from there.
QColor baseOf(QWidget* w) {
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->lineEdit()->palette().color(QPalette::Base);
    return w->palette().color(QPalette::Base);
}

// The hint SetTexts falls back to when it gets an empty or blank one.
const QString kDefaultHint = QStringLiteral("Wybierz jeden lub kilka elementów z listy i kliknij na przycisk AKCEPTUJ.");

} // namespace

// QTest keeps data columns by metatype, which addColumn<Closing> and QFETCH(Closing, ...) rely on.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Closing)

class TestRemarkDialogs : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init() before and cleanup() after each test function, and for each data row
    // separately, so no row sees the dialogs or options another one left behind.
    void init();
    void cleanup();

    // The picker
    void pickerTexts_data();
    void pickerTexts();
    void addUniqueItem_data();
    void addUniqueItem();
    void pickerShowing();
    void pickerLayout_data();
    void pickerLayout();
    void tickingEnablesAkceptuj();
    void pickerClosing_data();
    void pickerClosing();
    void enterWithoutTickAcceptsNothing();
    void emptyDictionaryTold();

    // The remark dialogs
    void teacherOK_data();
    void teacherOK();
    void teacherOKFollowsTyping();
    void behaviourOK_data();
    void behaviourOK();
    void dialogClosing_data();
    void dialogClosing();
    void teacherShowing();
    void behaviourShowing();
    void teacherPick_data();
    void teacherPick();
    void behaviourPickByMode_data();
    void behaviourPickByMode();
    void behaviourPickWithoutMode_data();
    void behaviourPickWithoutMode();

    // The remarks box
    void memoPaste_data();
    void memoPaste();
    void memoTyping_data();
    void memoTyping();
    void memoLines_data();
    void memoLines();
    void shiftEnterBreaksLine();

private:
    // Both remark dialogs are handed a raw pointer to this picker, so it has to outlive them.
    // Being declared first, it is also destroyed last if cleanup() has not run.
    std::unique_ptr<TfrmListaWyboru> m_picker;
    std::unique_ptr<TfrmUwagiUczacego> m_teacher;
    std::unique_ptr<TfrmUwagiZachowanie> m_behaviour;
};

void TestRemarkDialogs::init() {
    // Options() is shared by the whole program. Starting from a fresh ProgramOptions wipes the
    // dictionaries and switches set by the previous row, and it is done before any dialog is
    // built.
    Options() = ProgramOptions();
    m_picker = std::make_unique<TfrmListaWyboru>();
    m_teacher = std::make_unique<TfrmUwagiUczacego>(m_picker.get());
    m_behaviour = std::make_unique<TfrmUwagiZachowanie>(m_picker.get());
}

void TestRemarkDialogs::cleanup() {
    // The dialogs go before the picker they point to.
    m_teacher.reset();
    m_behaviour.reset();
    m_picker.reset();
}

// ---- The picker -------------------------------------------------------------------

void TestRemarkDialogs::pickerTexts_data() {
    // The first three columns are the arguments of SetTexts, the last three what the window then
    // shows.
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("shownCaption");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("shownHint");
    QTest::newRow("all empty: defaults") << "" << "" << "" << "Lista wyboru" << "Lista elementów" << kDefaultHint;
    QTest::newRow("blanks only: defaults") << "  " << "\t" << " \t " << "Lista wyboru" << "Lista elementów"
                                           << kDefaultHint;
    QTest::newRow("given texts trimmed")
        << " Uwagi " << "  Uzasadnienie oceny z zachowania" << "Wybierz uwagę.  "
        << "Uwagi" << "Uzasadnienie oceny z zachowania" << "Wybierz uwagę.";
    // Each text falls back on its own: a given title does not stop the caption and the hint from
    // taking their defaults.
    QTest::newRow("one given, the others default") << "" << "Tytuł" << "" << "Lista wyboru" << "Tytuł" << kDefaultHint;
}

void TestRemarkDialogs::pickerTexts() {
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QString, hint);
    QFETCH(QString, shownCaption);
    QFETCH(QString, shownTitle);
    QFETCH(QString, shownHint);
    TfrmListaWyboru* p = m_picker.get();
    // The title before any SetTexts call differs from the default caption "Lista wyboru".
    // behaviourPickWithoutMode relies on this to tell that SetTexts was not called.
    QCOMPARE(p->windowTitle(), QStringLiteral("Komentarze"));
    p->SetTexts(caption, title, hint);
    QCOMPARE(p->windowTitle(), shownCaption);
    // The labels are looked up by object name, so the picker has to name them "Label1" and
    // "Label2"; otherwise findChild returns null.
    QCOMPARE(p->findChild<QLabel*>("Label1")->text(), shownTitle);
    QCOMPARE(p->findChild<QLabel*>("Label2")->text(), shownHint);
}

void TestRemarkDialogs::addUniqueItem_data() {
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("trimmed") << QStringList{"  brak zadań  ", "\tspóźnienia"} << QStringList{"brak zadań", "spóźnienia"};
    QTest::newRow("empty and blank ignored") << QStringList{"", "   ", "a"} << QStringList{"a"};
    // The first spelling added wins: "ewa" and " EWA " both match the "Ewa" already there and are
    // dropped, leaving one item.
    QTest::newRow("one of Ewa and ewa") << QStringList{"Ewa", "ewa", " EWA "} << QStringList{"Ewa"};
    // Needs Unicode case rules. A comparison that folds ASCII letters alone would take "Łódź" and
    // "łÓDŹ" for two items.
    QTest::newRow("Polish letters compared without case") << QStringList{"Łódź", "łÓDŹ"} << QStringList{"Łódź"};
    QTest::newRow("a longer text is another item") << QStringList{"Ewa", "Ewa Maria"} << QStringList{"Ewa", "Ewa Maria"};
    // Adding does not sort; pickerShowing checks that showing does.
    QTest::newRow("order of adding kept until shown") << QStringList{"z", "a"} << QStringList{"z", "a"};
}

void TestRemarkDialogs::addUniqueItem() {
    QFETCH(QStringList, added);
    QFETCH(QStringList, items);
    for (const QString& a : added) m_picker->AddUniqueItem(a);
    // Items() gives the texts in list order, so this compares both the content and the order.
    QCOMPARE(m_picker->Items(), items);
    QCOMPARE(m_picker->CheckListBox1->count(), int(items.size()));
    for (int i = 0; i < m_picker->CheckListBox1->count(); ++i)
        QCOMPARE(m_picker->CheckListBox1->item(i)->checkState(), Qt::Unchecked);
}

void TestRemarkDialogs::pickerShowing() {
    TfrmListaWyboru* p = m_picker.get();
    // Three pairs that tell Polish alphabetical order from code point order. By code points the
    // capital and accented initials would come last: cis, lis, zebra, Ćma, łoś, żółw.
    for (const char* s : {"żółw", "zebra", "Ćma", "cis", "łoś", "lis"}) p->AddUniqueItem(QString::fromUtf8(s));
    p->show();
    // The focus check below needs an active window, so waiting for the window to be merely exposed
    // would not be enough.
    QVERIFY(QTest::qWaitForWindowActive(p));
    QCOMPARE(p->Items(), (QStringList{"cis", "Ćma", "lis", "łoś", "zebra", "żółw"}));
    QVERIFY(!p->BitBtnAkceptuj->isEnabled());
    // With the list focused from the start, Space and the arrow keys work without a click first.
    QCOMPARE(QApplication::focusWidget(), p->CheckListBox1);
    QCOMPARE(p->font().pointSize(), 13);
    QCOMPARE(p->CheckListBox1->font().pointSize(), 13);
    // Leaves a tick behind on purpose, for the second showing to clear.
    tick(p, "lis");
    QVERIFY(p->BitBtnAkceptuj->isEnabled());
    p->hide();

    // The next showing: flag cleared, ticks gone, an item added since sorted in.
    p->Accepted = true;
    // Added while the picker is hidden, so it joins at the end of the list; it has to move to the
    // front, before "cis", when the picker is shown again.
    p->AddUniqueItem(QStringLiteral("bąk"));
    p->show();
    QVERIFY(QTest::qWaitForWindowActive(p));
    QVERIFY(!p->Accepted);
    QCOMPARE(ticked(p), QStringList());
    QCOMPARE(p->Items(), (QStringList{"bąk", "cis", "Ćma", "lis", "łoś", "zebra", "żółw"}));
    // Clearing the ticks has to switch the button off as well, since "lis" had enabled it during
    // the first showing.
    QVERIFY(!p->BitBtnAkceptuj->isEnabled());

    // Centred on its screen.
    const QPoint centre = p->screen()->availableGeometry().center();
    // Compares the centre of the frame, title bar included. Two pixels of slack cover the rounding
    // when a size is odd and has no exact middle.
    QVERIFY2((p->frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(p->geometry().center().x()).arg(p->geometry().center().y())));
}

void TestRemarkDialogs::pickerLayout_data() {
    // The second column is the width after showing: 320 is the lower limit, and 320 itself passes
    // unchanged.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("shownWidth");
    QTest::newRow("narrower than 320 widened") << 200 << 320;
    QTest::newRow("320 kept") << 320 << 320;
    QTest::newRow("wide") << 700 << 700;
}

void TestRemarkDialogs::pickerLayout() {
    QFETCH(int, width);
    QFETCH(int, shownWidth);
    TfrmListaWyboru* p = m_picker.get();
    // Gives "uwaga 00" to "uwaga 29". The two-digit numbers keep the sorted order equal to the
    // numeric one.
    for (int i = 0; i < 30; ++i) p->AddUniqueItem(QStringLiteral("uwaga %1").arg(i, 2, 10, QLatin1Char('0')));
    // Fixes both the minimum and the maximum width, so in the 200 row the picker has to lift that
    // limit itself to reach 320.
    p->setFixedWidth(width);
    p->show();
    // The positions are settled by showing the picker, so they are measured afterwards. No focus
    // is involved, hence exposed is enough here.
    QVERIFY(QTest::qWaitForWindowExposed(p));
    const int w = p->width();
    QCOMPARE(w, shownWidth);
    // The controls keep fixed distances from the right edge. For a width of 320 the list is 261
    // wide, Anuluj ends at 281, Akceptuj ends at 148 and the image starts at 261.
    QCOMPARE(p->CheckListBox1->width(), w - 59);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the edge itself.
    QCOMPARE(p->BitBtnAnuluj->geometry().right() + 1, w - 39);
    QCOMPARE(p->BitBtnAkceptuj->geometry().right() + 1, w - 172);
    // A widget's own x is relative to its parent, so the position is mapped to the picker before
    // it is compared with the picker's width.
    QCOMPARE(p->Image1->mapTo(p, QPoint(0, 0)).x(), w - 59);
    // Rows of 20 pixels, the list a whole number of them high.
    QCOMPARE(p->CheckListBox1->visualItemRect(p->CheckListBox1->item(0)).height(), 20);
    // The viewport leaves out the list's frame. Being a multiple of 20, its height never cuts the
    // bottom row in half.
    QCOMPARE(p->CheckListBox1->viewport()->height() % 20, 0);
    // The band is white and the list starts below it.
    QCOMPARE(p->PanelTitle->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(p->CheckListBox1->geometry().top() > p->PanelTitle->geometry().bottom());
}

void TestRemarkDialogs::tickingEnablesAkceptuj() {
    TfrmListaWyboru* p = m_picker.get();
    for (const char* s : {"brak zadań", "spóźnienia", "nie pracuje"}) p->AddUniqueItem(QString::fromUtf8(s));
    p->show();
    QVERIFY(QTest::qWaitForWindowActive(p));
    QVERIFY(!p->BitBtnAkceptuj->isEnabled());
    // Mouse and keyboard ticks alternate, because both ways have to re-evaluate the button. The
    // number of ticks goes 1, 2, 1, 0.
    clickCheckBox(p, "spóźnienia");
    QCOMPARE(ticked(p), QStringList{"spóźnienia"});
    QVERIFY(p->BitBtnAkceptuj->isEnabled());
    tick(p, "brak zadań");
    QVERIFY(p->BitBtnAkceptuj->isEnabled());
    // Takes off one of two ticks. The button has to stay enabled, so it depends on whether a tick
    // is left and not on the last change.
    clickCheckBox(p, "spóźnienia");
    QVERIFY(p->BitBtnAkceptuj->isEnabled());
    tick(p, "brak zadań");
    QCOMPARE(ticked(p), QStringList());
    QVERIFY(!p->BitBtnAkceptuj->isEnabled());
    QCOMPARE(p->CheckedItems(), QStringList());
}

void TestRemarkDialogs::pickerClosing_data() {
    // The second column is the value of Accepted after closing; Escape counts as Anuluj.
    QTest::addColumn<Closing>("how");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Akceptuj") << Closing::Accept << true;
    QTest::newRow("Anuluj") << Closing::Cancel << false;
    QTest::newRow("Escape") << Closing::Escape << false;
}

void TestRemarkDialogs::pickerClosing() {
    QFETCH(Closing, how);
    QFETCH(bool, accepted);
    TfrmListaWyboru* p = m_picker.get();
    for (const char* s : {"b", "a", "c"}) p->AddUniqueItem(QString::fromUtf8(s));
    // Set beforehand so that the first check inside the callback proves that showing the picker
    // clears it.
    p->Accepted = true;
    bool closed = false;
    // exec() blocks until the picker closes, so the steps that drive it are passed as a second
    // callback, run while the picker is on the screen. A QVERIFY in there leaves the callback and
    // not the test.
    const bool shown = WhenShown(p, [p] { p->exec(); }, [&] {
        QVERIFY(!p->Accepted);
        // Ticked in the order c, a, yet expected below as a, c: CheckedItems() follows the sorted
        // rows.
        tick(p, "c");
        tick(p, "a");
        close(p->BitBtnAkceptuj, p->BitBtnAnuluj, p->CheckListBox1, how);
        // Recorded here because this must show that the chosen button or key closed the picker,
        // before anything after exec() gets a say.
        closed = !p->isVisible();
    });
    QVERIFY(shown);
    QVERIFY(closed);
    QCOMPARE(p->Accepted, accepted);
    // The ticks can still be read after the picker has closed, and after a cancel too. A caller
    // therefore has to look at Accepted before using them.
    QCOMPARE(p->CheckedItems(), (QStringList{"a", "c"}));
}

void TestRemarkDialogs::enterWithoutTickAcceptsNothing() {
    // An empty dictionary: nothing to tick, only cancelling closes.
    TfrmListaWyboru* p = m_picker.get();
    bool openAfterEnter = false;
    const bool shown = WhenShown(p, [p] { p->exec(); }, [&] {
        QVERIFY(!p->BitBtnAkceptuj->isEnabled());
        // Enter in the list must not act as a click on the disabled accept button.
        QTest::keyClick(p->CheckListBox1, Qt::Key_Return);
        QTest::mouseClick(p->BitBtnAkceptuj, Qt::LeftButton);
        // Noted inside the callback, since exec() has already returned by the time the checks
        // below run.
        openAfterEnter = p->isVisible();
    });
    QVERIFY(shown);
    QVERIFY(openAfterEnter);
    QVERIFY(!p->Accepted);
}

// ---- The remark dialogs -------------------------------------------------------------

void TestRemarkDialogs::teacherOK_data() {
    // OK needs a teacher and a first remark line that are both more than blanks. Later lines do
    // not count either way, as the two rows with a blank line show.
    QTest::addColumn<QString>("teacher");
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("teacher and remarks") << "Jan Kowalski" << QStringList{"brak zadań"} << true;
    QTest::newRow("a teacher, no remarks") << "Jan Kowalski" << QStringList{} << false;
    QTest::newRow("remarks, no teacher") << "" << QStringList{"brak zadań"} << false;
    QTest::newRow("a blank teacher") << "   " << QStringList{"brak zadań"} << false;
    // Some text somewhere in the box is not enough: the first line is "  ", so OK stays off
    // although the second one is filled.
    QTest::newRow("first line blank, a later one filled") << "Jan Kowalski" << QStringList{"  ", "brak zadań"}
                                                          << false;
    QTest::newRow("first line filled, a later one blank") << "Jan Kowalski" << QStringList{"brak zadań,", ""} << true;
    QTest::newRow("untrimmed both") << "  Ewa  " << QStringList{"  x "} << true;
}

void TestRemarkDialogs::teacherOK() {
    QFETCH(QString, teacher);
    QFETCH(QStringList, remarks);
    QFETCH(bool, enabled);
    TfrmUwagiUczacego* d = m_teacher.get();
    // As the conference form fills it before showing.
    d->ccbNauczyciel->setEditText(teacher);
    d->setRemarks(remarks);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // Showing the dialog leaves the teacher's text as it was set, outer blanks included; trimming
    // happens just for the OK rule.
    QCOMPARE(d->ccbNauczyciel->currentText(), teacher);
    QCOMPARE(d->BitBtnOK->isEnabled(), enabled);
    // The click is made in the disabled rows too. There it must do nothing, so "enabled" predicts
    // the button, the Accepted flag and whether the dialog closes.
    QTest::mouseClick(d->BitBtnOK, Qt::LeftButton);
    QCOMPARE(d->Accepted, enabled);
    QCOMPARE(d->isVisible(), !enabled);
}

void TestRemarkDialogs::teacherOKFollowsTyping() {
    TfrmUwagiUczacego* d = m_teacher.get();
    // Completion could add letters to the typed ones, and the three Backspaces further down count
    // on exactly "Ewa". The option is read at showing, so it is set before show().
    Options().SLO_AutoUzup = false;
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QVERIFY(!d->BitBtnOK->isEnabled());
    QTest::keyClicks(d->ccbNauczyciel->lineEdit(), QStringLiteral("Ewa"));
    QVERIFY(!d->BitBtnOK->isEnabled());
    // A teacher and a single blank are still not enough. This blank stays in the text, which is
    // why the remark reads " x" later on.
    QTest::keyClicks(d->mUwagi, QStringLiteral(" "));
    QVERIFY(!d->BitBtnOK->isEnabled());
    QTest::keyClicks(d->mUwagi, QStringLiteral("x"));
    QVERIFY(d->BitBtnOK->isEnabled());
    // The teacher erased: OK goes off again.
    for (int i = 0; i < 3; ++i) QTest::keyClick(d->ccbNauczyciel->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(d->ccbNauczyciel->currentText(), QString());
    QVERIFY(!d->BitBtnOK->isEnabled());
    // Filling the teacher in again is enough to bring OK back, since the remark has not been
    // touched.
    QTest::keyClicks(d->ccbNauczyciel->lineEdit(), QStringLiteral("A"));
    QVERIFY(d->BitBtnOK->isEnabled());
    // A new first line, left blank, above the remark.
    d->mUwagi->moveCursor(QTextCursor::Start);
    // The caret stands at the start, so Return pushes " x" down to the second line and leaves the
    // first one empty, which switches OK off.
    QTest::keyClick(d->mUwagi, Qt::Key_Return);
    QCOMPARE(d->remarks(), (QStringList{"", " x"}));
    QVERIFY(!d->BitBtnOK->isEnabled());
}

void TestRemarkDialogs::behaviourOK_data() {
    // The same first-line rule as in the teacher dialog, without a teacher to fill in.
    QTest::addColumn<QStringList>("remarks");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("a justification") << QStringList{"wzorowa frekwencja"} << true;
    QTest::newRow("empty") << QStringList{} << false;
    QTest::newRow("blank") << QStringList{" \t "} << false;
    QTest::newRow("first line blank, a later one filled") << QStringList{"", "wzorowa frekwencja"} << false;
    QTest::newRow("two lines") << QStringList{"a,", "b"} << true;
}

void TestRemarkDialogs::behaviourOK() {
    QFETCH(QStringList, remarks);
    QFETCH(bool, enabled);
    TfrmUwagiZachowanie* d = m_behaviour.get();
    d->setRemarks(remarks);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    QCOMPARE(d->BitBtnOK->isEnabled(), enabled);
    // Every change of the text re-evaluates it.
    d->mUwagi->moveCursor(QTextCursor::Start);
    // "Z" at the very start makes the first line non-blank in each row: the empty box becomes "Z",
    // and the row with an empty first line becomes "Z" above its old text.
    QTest::keyClicks(d->mUwagi, QStringLiteral("Z"));
    QVERIFY(d->BitBtnOK->isEnabled());
    QTest::keyClick(d->mUwagi, Qt::Key_Backspace);
    // Backspace restores the starting text, so the button has to return to the state the row
    // expects.
    QCOMPARE(d->BitBtnOK->isEnabled(), enabled);
}

void TestRemarkDialogs::dialogClosing_data() {
    QTest::addColumn<bool>("teacherDialog");
    QTest::addColumn<Closing>("how");
    QTest::addColumn<bool>("accepted");
    // Has a meaning just for Escape in the teacher dialog, where the key can start from either of
    // two fields.
    QTest::addColumn<bool>("escapeInTeacherBox");
    QTest::newRow("teacher: OK") << true << Closing::Accept << true << false;
    QTest::newRow("teacher: Anuluj") << true << Closing::Cancel << false << false;
    QTest::newRow("teacher: Escape in the remarks") << true << Closing::Escape << false << false;
    // The combo box's line edit must let Escape through to the dialog instead of keeping it for
    // itself.
    QTest::newRow("teacher: Escape in the teacher box") << true << Closing::Escape << false << true;
    QTest::newRow("behaviour: OK") << false << Closing::Accept << true << false;
    QTest::newRow("behaviour: Anuluj") << false << Closing::Cancel << false << false;
    QTest::newRow("behaviour: Escape") << false << Closing::Escape << false << false;
}

void TestRemarkDialogs::dialogClosing() {
    QFETCH(bool, teacherDialog);
    QFETCH(Closing, how);
    QFETCH(bool, accepted);
    QFETCH(bool, escapeInTeacherBox);
    // Both dialogs are driven through their common base. The cast gives the two branches of the
    // conditional a common type.
    TRemarksDialog* d = teacherDialog ? static_cast<TRemarksDialog*>(m_teacher.get()) : m_behaviour.get();
    // Without a teacher the OK button would be disabled and the "teacher: OK" row could not close
    // the dialog. The behaviour rows are not affected by it.
    m_teacher->ccbNauczyciel->setEditText(QStringLiteral("Jan Kowalski"));
    d->setRemarks({QStringLiteral("brak zadań")});
    d->Accepted = true;
    bool closed = false;
    const bool shown = WhenShown(d, [d] { d->exec(); }, [&] {
        QVERIFY(!d->Accepted);
        d->mUwagi->setFocus();
        // The caret has to be at the end for the typed text to follow "brak zadań" and not land in
        // front of it.
        d->mUwagi->moveCursor(QTextCursor::End);
        typeText(d->mUwagi, QStringLiteral(", spóźnienia"));
        QWidget* escapeFrom = d->mUwagi;
        if (escapeInTeacherBox) {
            m_teacher->ccbNauczyciel->setFocus();
            escapeFrom = m_teacher->ccbNauczyciel->lineEdit();
        }
        close(d->BitBtnOK, d->BitBtnAnuluj, escapeFrom, how);
        closed = !d->isVisible();
    });
    QVERIFY(shown);
    QVERIFY(closed);
    QCOMPARE(d->Accepted, accepted);
    // The edited text stays in the box after all ways of closing. Cancelling does not bring the
    // old remarks back, so a caller must go by Accepted.
    QCOMPARE(d->remarks(), QStringList{"brak zadań, spóźnienia"});
}

void TestRemarkDialogs::teacherShowing() {
    TfrmUwagiUczacego* d = m_teacher.get();
    // The dictionary and the completion switch are taken over at showing, so both are set before
    // show().
    Options().SLO_Nauczyciel = {QStringLiteral("Anna Nowak"), QStringLiteral("Jan Kowalski")};
    Options().SLO_AutoUzup = true;
    // The low byte is red, the reverse of Qt's own 0xRRGGBB order, in which this value would be
    // blue. It has to come out as QColor(255, 0, 0) below.
    Options().START_KolorE = 0x0000FF; // red
    // A prefix of "Jan Kowalski" with completion switched on: filling the list must neither
    // complete it nor replace it with the first entry.
    d->ccbNauczyciel->setEditText(QStringLiteral("Jan"));
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QCOMPARE(d->ccbNauczyciel->count(), 2);
    QCOMPARE(d->ccbNauczyciel->itemText(0), QStringLiteral("Anna Nowak"));
    QCOMPARE(d->ccbNauczyciel->currentText(), QStringLiteral("Jan")); // kept as the caller set it
    QVERIFY(d->ccbNauczyciel->TextCompletion());
    QCOMPARE(d->font().pointSize(), 13);
    QVERIFY(d->ccbNauczyciel->hasFocus());
    QCOMPARE(d->mUwagi->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(d->mUwagi->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // The focused field of the two is painted in START_KolorE.
    const QColor red(255, 0, 0);
    // The application's palette for this kind of widget is not changed by a highlight set on the
    // widget itself, so it gives the normal colour to compare with.
    const QColor normal = QApplication::palette(d->mUwagi).color(QPalette::Base);
    QCOMPARE(baseOf(d->ccbNauczyciel), red);
    QCOMPARE(baseOf(d->mUwagi), normal);
    d->mUwagi->setFocus(Qt::TabFocusReason);
    QCOMPARE(baseOf(d->ccbNauczyciel), normal);
    QCOMPARE(baseOf(d->mUwagi), red);
    // With the focus on a button neither field may stay highlighted; leaving a field has to
    // restore its colour whatever gets the focus next.
    d->ButtonUwagi->setFocus(Qt::TabFocusReason);
    QCOMPARE(baseOf(d->ccbNauczyciel), normal);
    QCOMPARE(baseOf(d->mUwagi), normal);
    d->hide();

    // A later showing sees the options as they are then.
    Options().SLO_Nauczyciel = {QStringLiteral("Zofia Wrona")};
    Options().SLO_AutoUzup = false;
    d->ccbNauczyciel->setEditText(QString());
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // One entry and not three: the list is replaced at each showing, not added to.
    QCOMPARE(d->ccbNauczyciel->count(), 1);
    QCOMPARE(d->ccbNauczyciel->itemText(0), QStringLiteral("Zofia Wrona"));
    QVERIFY(!d->ccbNauczyciel->TextCompletion());
}

void TestRemarkDialogs::behaviourShowing() {
    TfrmUwagiZachowanie* d = m_behaviour.get();
    // Sets a colour that would be noticed, so that the check for no highlight below means
    // something.
    Options().START_KolorE = 0x0000FF;
    d->Accepted = true;
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QVERIFY(!d->Accepted);
    QCOMPARE(d->font().pointSize(), 13);
    QVERIFY(d->mUwagi->hasFocus());
    // No highlight in this dialog.
    QCOMPARE(baseOf(d->mUwagi), QApplication::palette(d->mUwagi).color(QPalette::Base));
    QCOMPARE(d->windowTitle(), QStringLiteral("Uwagi o zachowaniu"));
}

void TestRemarkDialogs::teacherPick_data() {
    // The columns are the remarks before, the texts to tick, the way of closing and the remarks
    // expected afterwards.
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QStringList>("tick");
    QTest::addColumn<Closing>("how");
    QTest::addColumn<QStringList>("after");
    const QStringList none;
    // Each pick gets a line of its own, and every line but the last ends in a comma. The picks
    // come in the picker's sorted order, whatever the order of ticking.
    QTest::newRow("empty memo, two picks in alphabetical order")
        << none << QStringList{"spóźnienia", "brak zadań"} << Closing::Accept
        << QStringList{"brak zadań,", "spóźnienia"};
    // The comma goes on the line that was already there, because it is no longer the last one.
    QTest::newRow("after a typed remark") << QStringList{"nie pracuje na lekcjach"} << QStringList{"brak zadań"}
                                          << Closing::Accept << QStringList{"nie pracuje na lekcjach,", "brak zadań"};
    // Accepting trims the line and compares without regard to case, so the pick is not added a
    // second time. The spelling in the box wins, and a single line gets no comma.
    QTest::newRow("a remark already there in other letters")
        << QStringList{"  BRAK ZADAŃ "} << QStringList{"brak zadań"} << Closing::Accept << QStringList{"BRAK ZADAŃ"};
    // A paragraph that wraps on the screen is one line.
    const QString longRemark = QStringLiteral("nie odrabia zadań domowych ").repeated(8).trimmed();
    // The wrapped remark must get one comma at its very end, not one at each place where the
    // screen breaks it.
    QTest::newRow("after a long wrapped remark") << QStringList{longRemark} << QStringList{"brak zadań"}
                                                 << Closing::Accept << QStringList{longRemark + ",", "brak zadań"};
    // Accepting would trim these outer blanks, so finding them intact shows that cancelling skips
    // the whole rewriting and not just the adding.
    QTest::newRow("cancelled: memo exactly as it was")
        << QStringList{"  nie pracuje na lekcjach  "} << QStringList{"brak zadań"} << Closing::Cancel
        << QStringList{"  nie pracuje na lekcjach  "};
    QTest::newRow("Escape: memo exactly as it was")
        << QStringList{"a", " "} << QStringList{"brak zadań"} << Closing::Escape << QStringList{"a", " "};
}

// An empty dictionary: the picker says where the lists are filled, in place
// of an empty list and an accept button that can never be used; the next
// showing over a filled dictionary shows the list again.
void TestRemarkDialogs::emptyDictionaryTold() {
    TfrmUwagiUczacego* d = m_teacher.get();
    TfrmListaWyboru* p = m_picker.get();
    Options().SLO_UwagaOdUczacego = {};
    d->setRemarks({QStringLiteral("spóźnienia")});
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // The click opens the picker and waits for it to close, so the checks have to run from the
    // callback.
    bool shown = WhenShown(p, [d] { QTest::mouseClick(d->ButtonUwagi, Qt::LeftButton); }, [&] {
        QVERIFY(p->LabelPustySlownik->isVisible());
        QCOMPARE(p->LabelPustySlownik->text(), QStringLiteral("Słowniki uzupełnisz w Opcje → Słowniki"));
        QVERIFY(!p->CheckListBox1->isVisible());
        QVERIFY(!p->BitBtnAkceptuj->isVisible());
        QVERIFY(p->BitBtnAnuluj->isVisible());
        QTest::mouseClick(p->BitBtnAnuluj, Qt::LeftButton);
    });
    QVERIFY(shown);
    QCOMPARE(d->remarks(), QStringList{QStringLiteral("spóźnienia")});

    // The same picker object is used again, so whatever it hid for the empty dictionary has to be
    // brought back.
    Options().SLO_UwagaOdUczacego = {QStringLiteral("brak zadań")};
    shown = WhenShown(p, [d] { QTest::mouseClick(d->ButtonUwagi, Qt::LeftButton); }, [&] {
        QVERIFY(!p->LabelPustySlownik->isVisible());
        QVERIFY(p->CheckListBox1->isVisible());
        QVERIFY(p->BitBtnAkceptuj->isVisible());
        tick(p, QStringLiteral("brak zadań"));
        QTest::mouseClick(p->BitBtnAkceptuj, Qt::LeftButton);
    });
    QVERIFY(shown);
    // The old remark gains a comma as soon as another line follows it.
    QCOMPARE(d->remarks(), (QStringList{QStringLiteral("spóźnienia,"), QStringLiteral("brak zadań")}));
}

void TestRemarkDialogs::teacherPick() {
    QFETCH(QStringList, memo);
    // This local name hides the helper tick(), hence the ::tick call inside the callback.
    QFETCH(QStringList, tick);
    QFETCH(Closing, how);
    QFETCH(QStringList, after);
    TfrmUwagiUczacego* d = m_teacher.get();
    TfrmListaWyboru* p = m_picker.get();
    // Unsorted, with a second spelling and outer blanks. Four entries become three items: "Brak
    // zadań" repeats the one before it, and " nie uważa " is trimmed.
    Options().SLO_UwagaOdUczacego = {QStringLiteral("spóźnienia"), QStringLiteral("brak zadań"),
                                     QStringLiteral("Brak zadań"), QStringLiteral(" nie uważa ")};
    // An entry in another dictionary, which must not turn up in this dialog's picker.
    Options().SLO_UzasadnienieOcenyWzorowej = {QStringLiteral("wzór")};
    d->ccbNauczyciel->setEditText(QStringLiteral("Jan Kowalski"));
    d->setRemarks(memo);
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // Kept as raw text for the cancelled rows, since a list of lines need not show each
    // difference: a final line break, for one, does not make a line.
    const QString before = d->mUwagi->toPlainText();

    const bool shown = WhenShown(p, [d] { QTest::mouseClick(d->ButtonUwagi, Qt::LeftButton); }, [&] {
        QCOMPARE(p->windowTitle(), QStringLiteral("Uwagi"));
        QCOMPARE(p->Label1->text(), QStringLiteral("Uzasadnienie oceny niedostatecznej"));
        QCOMPARE(p->Label2->text(), QStringLiteral("Wybierz uwagę lub uwagi i kliknij na przycisk AKCEPTUJ."));
        QCOMPARE(p->Items(), (QStringList{"brak zadań", "nie uważa", "spóźnienia"}));
        // The opening dialog sets this width; shown by itself, the picker keeps the one it was
        // given. On a screen 1920 pixels wide it is 1876. It is taken from the full screen, not
        // from the available part.
        QCOMPARE(p->width(), p->screen()->geometry().width() - 44);
        for (const QString& t : tick) ::tick(p, t);
        close(p->BitBtnAkceptuj, p->BitBtnAnuluj, p->CheckListBox1, how);
    });
    QVERIFY(shown);
    QCOMPARE(d->remarks(), after);
    if (how == Closing::Accept) {
        QCOMPARE(d->focusWidget(), d->mUwagi); // the window's focus, once it is active again
        QVERIFY(d->BitBtnOK->isEnabled());
    } else {
        QCOMPARE(d->mUwagi->toPlainText(), before);
    }
    // Closing the picker, by whichever way, must leave the remark dialog itself open.
    QVERIFY(d->isVisible());
}

void TestRemarkDialogs::behaviourPickByMode_data() {
    // Mode picks both the dictionary and the word for the grade in the hint: 0, 1 and 2 stand for
    // the three dictionaries filled in the test.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("grade");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("exemplary") << 0 << "wzorową" << QStringList{"pomoc innym", "wzorowa frekwencja"}
                               << QStringList{"pomoc innym,", "wzorowa frekwencja"};
    QTest::newRow("unsatisfactory") << 1 << "nieodpowiednią" << QStringList{"pomoc innym", "spóźnienia", "wagary"}
                                    << QStringList{"pomoc innym,", "spóźnienia,", "wagary"};
    QTest::newRow("reprehensible") << 2 << "naganną" << QStringList{"bójka", "kradzież"}
                                   << QStringList{"bójka,", "kradzież"};
}

void TestRemarkDialogs::behaviourPickByMode() {
    QFETCH(int, mode);
    QFETCH(QString, grade);
    QFETCH(QStringList, items);
    QFETCH(QStringList, after);
    TfrmUwagiZachowanie* d = m_behaviour.get();
    TfrmListaWyboru* p = m_picker.get();
    // The teacher's dictionary is filled too, so that a mix-up would show as "brak zadań" among
    // the items.
    Options().SLO_UwagaOdUczacego = {QStringLiteral("brak zadań")};
    Options().SLO_UzasadnienieOcenyWzorowej = {QStringLiteral("wzorowa frekwencja"), QStringLiteral("pomoc innym")};
    Options().SLO_UzasadnienieOcenyNieodpowiedniej = {QStringLiteral("wagary"), QStringLiteral("spóźnienia"),
                                                      QStringLiteral("pomoc innym")};
    Options().SLO_UzasadnienieOcenyNegatywnej = {QStringLiteral("kradzież"), QStringLiteral("bójka")};
    // Mode is set before the button is clicked, because the choice of dictionary depends on it.
    d->Mode = mode;
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QVERIFY(!d->BitBtnOK->isEnabled());

    const bool shown = WhenShown(p, [d] { QTest::mouseClick(d->ButtonUwagi, Qt::LeftButton); }, [&] {
        QCOMPARE(p->windowTitle(), QStringLiteral("Uwagi"));
        QCOMPARE(p->Label1->text(), QStringLiteral("Uzasadnienie oceny z zachowania"));
        QCOMPARE(p->Label2->text(), QStringLiteral("Wybierz uwagę lub uwagi uzasadniające ocenę %1 z zachowania i "
                                                   "kliknij na przycisk AKCEPTUJ.")
                                        .arg(grade));
        QCOMPARE(p->Items(), items);
        // Ticks all the items, so the result shows the comma rule on two or three lines. For mode
        // 1 it is "pomoc innym,", "spóźnienia,", "wagary".
        for (const QString& item : items) tick(p, item);
        QTest::mouseClick(p->BitBtnAkceptuj, Qt::LeftButton);
    });
    QVERIFY(shown);
    QCOMPARE(d->remarks(), after);
    QVERIFY(d->BitBtnOK->isEnabled());
    QCOMPARE(d->focusWidget(), d->mUwagi); // the window's focus, once it is active again
}

void TestRemarkDialogs::behaviourPickWithoutMode_data() {
    // The values next to the valid range 0 to 2, on both sides.
    QTest::addColumn<int>("mode");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

void TestRemarkDialogs::behaviourPickWithoutMode() {
    QFETCH(int, mode);
    TfrmUwagiZachowanie* d = m_behaviour.get();
    TfrmListaWyboru* p = m_picker.get();
    // With dictionaries filled, a picker that stays away cannot be put down to there being nothing
    // to offer.
    Options().SLO_UzasadnienieOcenyWzorowej = {QStringLiteral("wzór")};
    Options().SLO_UzasadnienieOcenyNegatywnej = {QStringLiteral("bójka")};
    d->Mode = mode;
    d->setRemarks({QStringLiteral(" x ")});
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    // No picker is expected, so there are no steps to run, and Expect::Maybe allows for it not
    // appearing. The result then tells whether it did.
    const bool shown = WhenShown(p, [d] { QTest::mouseClick(d->ButtonUwagi, Qt::LeftButton); }, {},
                                 DialogDriver::Expect::Maybe);
    QVERIFY(!shown);
    // Still the title from construction and still no items: the button gave up before preparing
    // the picker at all.
    QCOMPARE(p->windowTitle(), QStringLiteral("Komentarze"));
    QCOMPARE(p->Items(), QStringList());
    // The outer blanks survive, so the remarks were not rewritten either.
    QCOMPARE(d->remarks(), QStringList{" x "});
}

// ---- The remarks box -------------------------------------------------------------

void TestRemarkDialogs::memoPaste_data() {
    // Pasting is all or nothing: either the whole text goes in after "przed ", or the box stays as
    // it was.
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Polish letters") << "zażółć gęślą jaźń" << QStringList{"przed zażółć gęślą jaźń"};
    QTest::newRow("euro and quotes of the code page") << "„€ 5”" << QStringList{"przed „€ 5”"};
    // CR LF counts as one line break; no stray CR and no empty line between may be left.
    QTest::newRow("CR LF lines") << "a,\r\nb" << QStringList{"przed a,", "b"};
    // QTextDocument::toPlainText turns no-break spaces into ordinary ones, so remarks() has to get
    // its text in a way that keeps them.
    QTest::newRow("no-break space kept") << "a\u00A0b" << QStringList{"przed a\u00A0b"};
    QTest::newRow("Cyrillic refused") << "жук" << QStringList{"przed "};
    // The two "ok" would be acceptable by themselves, but the sign between them makes the box
    // refuse the whole paste and not just that sign.
    QTest::newRow("one foreign character refuses the whole text") << "ok ☺ ok" << QStringList{"przed "};
    QTest::newRow("CJK refused") << "日本" << QStringList{"przed "};
}

void TestRemarkDialogs::memoPaste() {
    QFETCH(QString, pasted);
    QFETCH(QStringList, lines);
    TfrmUwagiZachowanie* d = m_behaviour.get();
    d->setRemarks({QStringLiteral("przed ")});
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QApplication::clipboard()->setText(pasted);
    // Makes sure the clipboard took the text, so that a clipboard trouble is not mistaken for a
    // refused paste.
    QCOMPARE(QApplication::clipboard()->text(), pasted);
    d->mUwagi->moveCursor(QTextCursor::End);
    // Pastes with the keyboard shortcut, so the text takes the same way into the box as a user's
    // paste.
    QTest::keyClick(d->mUwagi, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(d->remarks(), lines);
}

void TestRemarkDialogs::memoTyping_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("committed"); // the same text as one input-method commit
    QTest::newRow("Polish letters") << "ąĘ ść" << "ąĘ ść" << "ąĘ ść";
    // Typed keys are judged one at a time, so "aжbωc" leaves "abc". As one commit it is judged as
    // a whole, like a paste, and nothing gets in.
    QTest::newRow("Cyrillic and Greek dropped") << "aжbωc" << "abc" << "";
    QTest::newRow("ellipsis of the code page") << "…" << "…" << "…";
}

void TestRemarkDialogs::memoTyping() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, committed);
    TfrmUwagiZachowanie* d = m_behaviour.get();
    d->show();
    QVERIFY(QTest::qWaitForWindowActive(d));
    typeText(d->mUwagi, typed);
    QCOMPARE(d->mUwagi->toPlainText(), kept);
    // The same through an input method's commit.
    d->setRemarks({});
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    // sendEvent delivers at once, so the result can be checked on the next line without running
    // the event loop.
    QApplication::sendEvent(d->mUwagi, &commit);
    QCOMPARE(d->mUwagi->toPlainText(), committed);
}

void TestRemarkDialogs::memoLines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one line") << "a" << QStringList{"a"};
    // A line break ends a line and does not start another one, so "a\n" gives a single line.
    QTest::newRow("a final line break is no line") << "a\n" << QStringList{"a"};
    QTest::newRow("an empty line between") << "a\n\nb" << QStringList{"a", "", "b"};
    // The break ends an empty line, which counts as one. An empty text, by contrast, has no lines
    // at all.
    QTest::newRow("a line break alone") << "\n" << QStringList{""};
    QTest::newRow("blanks kept") << "  a  \n b" << QStringList{"  a  ", " b"};
}

void TestRemarkDialogs::memoLines() {
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The box is tested on its own, without a dialog and without being shown; splitting into lines
    // depends on the text alone.
    TRemarksMemo memo;
    memo.setPlainText(text);
    QCOMPARE(memo.lines(), lines);
}

void TestRemarkDialogs::shiftEnterBreaksLine() {
    TRemarksMemo memo;
    QTest::keyClicks(&memo, QStringLiteral("a"));
    // QPlainTextEdit by default answers Shift+Return with a line separator inside the same
    // paragraph. The remark must still come out as two lines, as after a plain Return.
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, QStringLiteral("b"));
    QCOMPARE(memo.lines(), (QStringList{"a", "b"}));
}

// Creates the QApplication that widgets need and runs the private slots. The .moc file is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestRemarkDialogs)
#include "test_remarkdialogs.moc"
