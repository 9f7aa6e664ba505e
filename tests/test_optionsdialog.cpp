// The options dialog driven through its real widgets: the focused-box rule of
// the "+" and "-" buttons, the dictionaries' order, OK, cancel, the colour
// panel and a failed save, with mrw.ini compared byte for byte.
#include "common/appdirs.h"
#include "common/files.h"
#include "common/messages.h"
#include "common/text.h"
#include "dialogdriver.h"
#include "fakeplatform.h"
#include "userfolders.h"
#include "options/completingcombobox.h"
#include "options/optionsdialog.h"
#include "options/programoptions.h"

#include "testsupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// Entry lines of a file that sets the given dictionaries, in no layout in particular.
QByteArray dictionaryFile(const QString& key, const QStringList& items) {
    // The key is repeated on a line of its own for each item, so {"Anna", "Ewa"} under SLO_Imie
    // gives "SLO_Imie=Anna" and "SLO_Imie=Ewa". An empty list gives empty bytes, and the file
    // written from them then holds no entry at all.
    QByteArray out;
    for (const QString& item : items) out += cp1250(key + QLatin1Char('=') + item) + "\r\n";
    return out;
}

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Types text as key presses, Polish letters included.
void typeText(QWidget* w, const QString& text) {
    // One event is sent for each character, so input masks, validators and length limits judge the
    // characters one by one, as they do with a user's typing. The key code is unknown because the
    // widgets take the text of the event.
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The dictionary key a box edits.
QString keyOf(const QString& boxName) {
    // This box is the one whose name and key differ. The other names lose their first two
    // characters, so "cbSLO_Imie" edits "SLO_Imie".
    if (boxName == QLatin1String("cbSLO_UzasadnienieOcenyNagannej"))
        return QStringLiteral("SLO_UzasadnienieOcenyNegatywnej");
    return boxName.mid(2);
}

// Nine pairs of object names, spelt exactly as the dialog sets them, because find() looks the
// buttons up by these strings. The prefixes are irregular, but the last letter can be relied on: D
// marks a "+" button and U a "-" button, and controlsAndCaptions_data() derives caption and hint
// from it.
const char* const kAllButtons[] = {
    "sbSLO_ImieD", "sbSLO_ImieU", "sbSLO_KlasaD", "sbSLO_KlasaU", "sbSLO_NauczycielD", "sbSLO_NauczycielU",
    "sbSLO_PrzedmiotD", "sbSLO_PrzedmiotU", "sbSLO_cbSLO_PowodPrzerwaniaNaukiD", "sbSLO_cbSLO_PowodPrzerwaniaNaukiU",
    "sbSLO_UwagaOdUczacegoD", "sbSLO_UwagaOdUczacegoU", "cbSLO_UzasadnienieOcenyWzorowejD",
    "cbSLO_UzasadnienieOcenyWzorowejU", "cbSLO_UzasadnienieOcenyNieodpowiedniejD",
    "cbSLO_UzasadnienieOcenyNieodpowiedniejU", "sbSLO_UzasadnienieOcenyNegatywnejD",
    "sbSLO_UzasadnienieOcenyNegatywnejU",
};

// Answers the next real message box once it is the active window: what it
// shows is recorded and its button clicked.
class RealBoxAnswer {
public:
    // Must be constructed before the step that opens the box: that step blocks in the box's own
    // event loop until this callback has clicked a button. The results are read from the public
    // fields afterwards, and seen stays false if no box came up.
    explicit RealBoxAnswer(QMessageBox::StandardButton button)
        : m_boxes([this, button](QMessageBox* box) {
              // Watching ends before the click, so one object answers one box, and a second box
              // would not overwrite what was recorded.
              m_boxes.stop();
              seen = true;
              shown = {box->icon(), box->windowTitle(), box->text(), box->standardButtons(), QMessageBox::NoButton};
              format = box->textFormat();
              // Taken before the click, because closing the box moves the focus elsewhere.
              hadFocus = box->isAncestorOf(QApplication::focusWidget());
              // button() gives null when the box does not offer the wanted standard button, and
              // then nothing is clicked.
              if (QAbstractButton* b = box->button(button)) QTest::mouseClick(b, Qt::LeftButton);
          }) {}
    bool seen = false;
    ShownMessage shown{};
    Qt::TextFormat format = Qt::AutoText;
    bool hadFocus = false; // the box held the keyboard focus while shown

private:
    // Declared last, so that it is built after the fields its callback writes to and destroyed
    // before them.
    DialogWatcher<QMessageBox> m_boxes;
};

} // namespace

// Qt Test runs init() before and cleanup() after each data row, so a row starts with a fresh
// folder, fake platform and options record and does not depend on the rows before it. A slot
// ending in _data supplies the rows for the slot of the same name. The dialog is made by the test
// itself, which can therefore prepare mrw.ini first.
class TestOptionsDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void controlsAndCaptions_data();
    void controlsAndCaptions();
    void fieldsTakeWhatTheyHold();
    void numberFieldsTakeDigitsOnly_data();
    void numberFieldsTakeDigitsOnly();
    void okWithoutEditsWritesLayout_data();
    void okWithoutEditsWritesLayout();
    void okWritesEditsByteForByte();
    void addToFocusedBox_data();
    void addToFocusedBox();
    void buttonsIdleOutsideDictionaries_data();
    void buttonsIdleOutsideDictionaries();
    void enterOutsideDictionariesKeepsDialogOpen_data();
    void enterOutsideDictionariesKeepsDialogOpen();
    void removeAsksThenRemovesPicked_data();
    void removeAsksThenRemovesPicked();
    void removeWithRealQuestionBox_data();
    void removeWithRealQuestionBox();
    void realMessageBoxShowsPlainText_data();
    void realMessageBoxShowsPlainText();
    void closingOtherwiseDiscardsEdits_data();
    void closingOtherwiseDiscardsEdits();
    void modalShowingReportsAccepted();
    void colourDialog();
    void failedSaveKeepsFileAndDialog();
    void longValuesCutToField_data();
    void longValuesCutToField();
    void separatorRefused_data();
    void separatorRefused();
    void separatorRefusedWithRealBox();
    void thousandItemsPerDictionary();
    void unreadableFileReported();

private:
    QString iniPath() const { return OptionsFilePath(); }
    // Creates the dialog (which reads mrw.ini) and shows it, active.
    TfrmOpcje* open();
    template <typename T>
    T* find(const char* name) const {
        // The search goes through all levels of children and also needs the type to match. A
        // missing control ends the whole run through qFatal, because callers use the result at
        // once without a null check.
        T* w = m_dlg->findChild<T*>(QLatin1String(name));
        if (!w) qFatal("no control %s", name);
        return w;
    }
    TCompletingComboBox* box(const QString& name) const { return find<TCompletingComboBox>(qPrintable(name)); }
    void focus(QWidget* w);
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A check box is clicked on its box, which a wide check box has at its left.
    void click(QCheckBox* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(8, w->height() / 2)); }
    // Picks an item from the box's drop-down list, as a user does.
    void pick(QComboBox* box, int index);
    void replaceText(QLineEdit* edit, const QString& text);

    // cleanup() resets these four explicitly, because the order they need differs from the reverse
    // order of declaration in which they would otherwise be destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<TfrmOpcje> m_dlg;
    std::unique_ptr<UserFolders> m_user;
};

// The temporary folder comes first because the user folders are placed inside it. Options() is a
// record shared by the whole process, so it is set back to the defaults here; otherwise values
// loaded by an earlier row would show through.
void TestOptionsDialog::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_user = std::make_unique<UserFolders>(m_dir->filePath(QStringLiteral("user")));
    m_fake = std::make_unique<FakePlatform>();
    Options() = ProgramOptions();
}

void TestOptionsDialog::cleanup() {
    // The dialog goes first, while the fake platform and the user folders it was working with are
    // still in place.
    m_dlg.reset();
    m_fake.reset();
    // A save leaves mrw.ini read-only. The protection is lifted while the path can still be asked
    // for and before the temporary folder is deleted.
    SetReadOnly(iniPath(), false);
    m_user.reset();
    m_dir.reset();
}

TfrmOpcje* TestOptionsDialog::open() {
    // The dialog is created on the first call and kept, so a second open() in a test shows the
    // same object again. Tests use this to check what a new showing resets and rereads.
    if (!m_dlg) m_dlg = std::make_unique<TfrmOpcje>();
    m_dlg->show();
    // A warning rather than QVERIFY, whose plain return does not fit a function with a result.
    // Without an active window the later focus checks fail on their own, and this message tells
    // why.
    if (!QTest::qWaitForWindowActive(m_dlg.get())) qWarning("the dialog did not become active");
    return m_dlg.get();
}

void TestOptionsDialog::focus(QWidget* w) {
    // With the mouse as the reason a line edit does not select its whole text, as it does when
    // reached by Tab, so characters typed next are inserted and do not replace what is there.
    w->setFocus(Qt::MouseFocusReason);
    // A failure here marks the test as failed but returns from this helper alone; the calling test
    // carries on with its next line. The same holds for the checks in pick().
    QVERIFY(QTest::qWaitFor([w] { return w->hasFocus(); }, 2000));
}

// Goes through the real drop-down list and not setCurrentIndex(), because the dialog tells a
// picked item from a typed text that merely equals one.
void TestOptionsDialog::pick(QComboBox* box, int index) {
    box->showPopup();
    QAbstractItemView* view = box->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex item = view->model()->index(index, 0);
    // The row has to be scrolled into view before its rectangle is asked for, or a click on row
    // 1000 of a long list would land outside the visible part.
    view->scrollTo(item);
    // Item views receive the mouse on their viewport, and visualRect() is given in the viewport's
    // coordinates.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    QVERIFY(QTest::qWaitFor([view] { return !view->isVisible(); }, 2000));
    QCOMPARE(box->currentIndex(), index);
}

// Uses key events and not setText(), which a validator does not check. An empty text leaves the
// field empty, as the separator tests need.
void TestOptionsDialog::replaceText(QLineEdit* edit, const QString& text) {
    focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // In a field with an input mask the cursor position decides which place a digit fills, so
    // typing has to start at the first one.
    edit->setCursorPosition(0);
    typeText(edit, text);
}

// ---------------------------------------------------------------------------

void TestOptionsDialog::controlsAndCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint");
    // A row without a hint expects an empty tool tip, so the test also proves that the control
    // shows none.
    auto row = [](const char* name, const QString& text, const QString& hint = QString()) {
        QTest::newRow(name) << QString::fromLatin1(name) << text << hint;
    };
    row("LabelTitle", QStringLiteral("Opcje programu"));
    row("LabelTitleHint", QStringLiteral("Dostosuj program do własnych potrzeb."));
    row("GroupBoxGramatyka", QStringLiteral("Gramatyka"));
    row("GroupBoxSlowniki", QStringLiteral("Słowniki"));
    row("GroupBoxDrukowanie", QStringLiteral("Drukowanie karteczek"));
    row("GroupBoxStart", QStringLiteral("Opcje startowe"));
    row("cbGRAM_NazwiskoImionaDL", QStringLiteral("Nazwisko i imię pisz Wielką Literą"));
    row("cbSLO_AutoUzup", QStringLiteral("Automatycznie uzupełniaj dane przy wprowadzaniu"));
    row("cbDRUK_DrukujPodglad", QStringLiteral("Przed wydrukiem wyświetl podgląd"));
    row("cbDRUK_DrukujTekstFrekwencja", QStringLiteral("Drukuj tekst \"Frekwencja\""));
    row("cbDRUK_DrukujTekstUwaga", QStringLiteral("Drukuj tekst \"Uwaga/i\""));
    row("cbDRUK_DrukujNazwiskoImieWychowawcy", QStringLiteral("Drukuj nazwisko i imię wychowawcy"));
    row("pSTART_KolorPEdycyja", QStringLiteral("Kolor pól edycyjnych"));
    row("cbSTART_WyswietlOknoWprPrzedmUczniow",
        QStringLiteral("Jeżeli arkusz jest pusty to wyświetl okno \"Wprowadź przedmioty i uczniów\""),
        QStringLiteral("Jeżeli arkusz \"Zestawienie ocen\" jest pusty to wyświetl okno \"Wprowadź przedmioty i uczniów\""));
    row("btnOK", QStringLiteral("OK"));
    row("btnCancel", QStringLiteral("Anuluj"));
    for (const char* name : kAllButtons) {
        // The last letter decides both texts: "sbSLO_ImieD" must show "+" and "Dodaj do listy.",
        // "sbSLO_ImieU" must show "-" and "Usuń z listy.".
        const bool add = QByteArray(name).endsWith('D');
        row(name, add ? QStringLiteral("+") : QStringLiteral("-"),
            add ? QStringLiteral("Dodaj do listy.") : QStringLiteral("Usuń z listy."));
    }
    // Field labels: the label whose buddy is the field.
    row("cbSLO_Imie", QStringLiteral("Imię:"));
    row("cbSLO_Klasa", QStringLiteral("Klasa:"));
    row("cbSLO_Nauczyciel", QStringLiteral("Nauczyciel:"));
    row("cbSLO_Przedmiot", QStringLiteral("Przedmiot:"));
    row("cbSLO_PowodPrzerwaniaNauki", QStringLiteral("Powód przerwania nauki:"));
    row("cbSLO_UwagaOdUczacego", QStringLiteral("Uzasadnienie oceny ndst:"));
    row("cbSLO_UzasadnienieOcenyWzorowej", QStringLiteral("Uzasadnienie oceny wzorowej:"));
    row("cbSLO_UzasadnienieOcenyNieodpowiedniej", QStringLiteral("Uzasadnienie oceny nieodpowiedniej:"));
    row("cbSLO_UzasadnienieOcenyNagannej", QStringLiteral("Uzasadnienie oceny nagannej:"));
    row("eDRUK_Miejscowosc", QStringLiteral("Nazwa szkoły lub/i miejscowość:"));
    row("meSTART_SzerKol", QStringLiteral("Szerokość kolumny \"Nazwisko i Imię\":"));
    row("meSTART_UczniowNajLG", QStringLiteral("Ilu wyświetlić uczniów najlepszych i najgorszych:"));
    row("cbSTART_SeparatorTekstu", QStringLiteral("Separator tekstu:"));
}

void TestOptionsDialog::controlsAndCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, hint);
    open();
    QCOMPARE(m_dlg->windowTitle(), QStringLiteral("Opcje"));
    QWidget* w = m_dlg->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    // Controls whose names start with "Label" or "btn" may stand outside the scrolling area; for
    // the others a place inside it is required.
    QVERIFY2(m_dlg->ScrollBox1->isAncestorOf(w) || name.startsWith(QLatin1String("Label")) ||
                 name.startsWith(QLatin1String("btn")),
             "option controls stand in the scrolling area");
    // The caption is looked for in the control itself first: a button's text, a group's title, a
    // label's own text. For other controls, and for a label without text, it is that of the label
    // whose buddy the control is.
    QString shown;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) shown = g->title();
    else if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) shown = l->text();
    else {
        // If no label names the control as its buddy, the text stays empty and the comparison
        // below fails.
        for (QLabel* label : m_dlg->findChildren<QLabel*>())
            if (label->buddy() == w) shown = label->text();
    }
    QCOMPARE(shown, text);
    QCOMPARE(w->toolTip(), hint);
    if (auto* tool = qobject_cast<QToolButton*>(w)) {
        // The "+" and "-" buttons must not take the focus when clicked, because they act on the
        // dictionary box that holds it at that moment.
        QCOMPARE(tool->focusPolicy(), Qt::NoFocus);
        QVERIFY(tool->autoRaise());
    }
}

void TestOptionsDialog::fieldsTakeWhatTheyHold() {
    TfrmOpcje* d = open();
    // In a Qt mask "0" stands for an optional digit and the part after the semicolon is the
    // character shown in empty places, so this field holds up to three digits and may be left
    // blank.
    QCOMPARE(d->meSTART_SzerKol->inputMask(), QStringLiteral("000;_"));
    QCOMPARE(d->meSTART_UczniowNajLG->inputMask(), QStringLiteral("00;_"));
    // The letter is refused, 1, 2 and 3 fill the three places, and 4 and 5 find no room left.
    replaceText(d->meSTART_SzerKol, QStringLiteral("1a2345"));
    QCOMPARE(d->meSTART_SzerKol->text(), QStringLiteral("123"));
    replaceText(d->meSTART_UczniowNajLG, QStringLiteral("456"));
    QCOMPARE(d->meSTART_UczniowNajLG->text(), QStringLiteral("45"));
    QCOMPARE(itemsOf(d->cbSTART_SeparatorTekstu), QStringList({";", "#"}));
    // The box has room for one character, so the semicolon typed after the bar is dropped.
    replaceText(d->cbSTART_SeparatorTekstu->lineEdit(), QStringLiteral("|;"));
    QCOMPARE(d->cbSTART_SeparatorTekstu->currentText(), QStringLiteral("|"));
    // Text fields refuse what Windows-1250 cannot hold.
    replaceText(d->eDRUK_Miejscowosc, QStringLiteral("Łódź \u0416\u2713"));
    // Refusal works character by character: the Polish letters and the space stay, while the
    // Cyrillic letter and the check mark after them are left out.
    QCOMPARE(d->eDRUK_Miejscowosc->text(), QStringLiteral("Łódź "));
    focus(d->cbSLO_Imie);
    typeText(d->cbSLO_Imie, QStringLiteral("Zoë\u0416"));
    QCOMPARE(d->cbSLO_Imie->currentText(), QStringLiteral("Zoë"));
    // The dictionary boxes do not complete what is typed.
    QTest::keyClick(d->cbSLO_Imie, Qt::Key_Return);
    // "Zoë" has just been added with Enter, so a completing box would now turn the typed "Z" into
    // "Zoë".
    typeText(d->cbSLO_Imie, QStringLiteral("Z"));
    QCOMPARE(d->cbSLO_Imie->currentText(), QStringLiteral("Z"));
    QVERIFY(!d->cbSLO_Imie->TextCompletion());
}

// The masks take the digits 0-9 only: other scripts' digits cannot be
// written in Windows-1250 and would reach the file as "?".
void TestOptionsDialog::numberFieldsTakeDigitsOnly_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted"); // pasted over the whole field afterwards
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");
    // The field is given 1, an Arabic-Indic digit, 2, a full-width digit and 3. The two foreign
    // ones are skipped without using up a place, which leaves 123.
    QTest::newRow("Arabic-Indic and full-width digits among 0-9")
        << "meSTART_SzerKol" << QString::fromUtf16(u"1\u06632\uFF143") << QString() << "123"
        << QByteArray("START_SzerKol=123");
    // With every character refused the field stays empty, and the key is written with nothing
    // after the equals sign.
    QTest::newRow("full-width digits only") << "meSTART_SzerKol" << QString::fromUtf16(u"\uFF15\uFF10\uFF10")
                                            << QString() << "" << QByteArray("START_SzerKol=");
    QTest::newRow("Devanagari and extended Arabic-Indic digits")
        << "meSTART_UczniowNajLG" << QString::fromUtf16(u"\u0967\u06F57") << QString() << "7"
        << QByteArray("START_UczniowNajLG=7");
    // The whole field is selected before pasting, yet a paste without one usable digit must not
    // wipe it: the 5 stays.
    QTest::newRow("pasted Arabic-Indic digits refused") << "meSTART_UczniowNajLG" << "5"
                                                        << QString::fromUtf16(u"\u0664\u0665") << "5"
                                                        << QByteArray("START_UczniowNajLG=5");
    QTest::newRow("pasted 0-9 taken") << "meSTART_SzerKol" << "5" << "420" << "420"
                                      << QByteArray("START_SzerKol=420");
}

void TestOptionsDialog::numberFieldsTakeDigitsOnly() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    TfrmOpcje* d = open();
    auto* edit = find<QLineEdit>(qPrintable(field));
    replaceText(edit, typed);
    // An empty column means that the row tests typing only.
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(edit->text(), shown);
    click(d->btnOK);
    QVERIFY(d->Accepted);
    const QByteArray file = readFile(iniPath());
    // The line breaks on both sides make this a match of a whole line, so "START_SzerKol=" does
    // not pass on the strength of a line that goes on with digits.
    QVERIFY2(file.contains("\r\n" + written + "\r\n"), file.constData());
}

void TestOptionsDialog::okWithoutEditsWritesLayout_data() {
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("no file: the defaults, 29 lines") << QByteArray() << fixture("options_dialog_defaults.ini");
    // The same fixture stands on both sides: loading the file into the controls and saving it
    // again must give back the same bytes.
    QTest::newRow("items with = , ; and Polish letters survive")
        << fixture("options_dialog_start.ini") << fixture("options_dialog_start.ini");
}

void TestOptionsDialog::okWithoutEditsWritesLayout() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    if (!before.isEmpty()) writeFile(iniPath(), before);
    open();
    // The first check box has the focus on showing, so no dictionary box is the target of a "+" or
    // "-" until the user enters one.
    QCOMPARE(m_dlg->focusWidget(), m_dlg->cbGRAM_NazwiskoImionaDL);
    QVERIFY(!m_dlg->Accepted);
    click(m_dlg->btnOK);
    QVERIFY(m_dlg->Accepted);
    QVERIFY(!m_dlg->isVisible());
    QCOMPARE(readFile(iniPath()), after);
    // Saving leaves the file write-protected, even when there was no file before.
    QVERIFY(IsReadOnly(iniPath()));
    QVERIFY(m_fake->messages.isEmpty());
    // Read back at closing, and shown again at the next opening.
    ProgramOptions fromFile;
    // The file is loaded into a separate record and compared with the shared one, which shows that
    // Options() agrees with what was really written and not just with what the controls held.
    QVERIFY(LoadOptions(fromFile, iniPath()).ok);
    QVERIFY(Options() == fromFile);
    open();
    // The dialog is the same object that was accepted a moment ago, so the flag must have been
    // cleared by the new showing.
    QVERIFY(!m_dlg->Accepted);
    QCOMPARE(itemsOf(m_dlg->cbSLO_Klasa), fromFile.SLO_Klasa);
    QCOMPARE(itemsOf(m_dlg->cbSLO_PowodPrzerwaniaNauki), fromFile.SLO_PowodPrzerwaniaNauki);
    QCOMPARE(m_dlg->ControlsOptions(), fromFile);
}

void TestOptionsDialog::okWritesEditsByteForByte() {
    writeFile(iniPath(), fixture("options_dialog_start.ini"));
    // The fake platform hands out prepared answers, so both are queued before the clicks that ask
    // for them: one colour for the panel and one Yes for the removal.
    m_fake->colours.enqueue(QColor(0x12, 0x34, 0x56));
    m_fake->answers.enqueue(QMessageBox::Yes);
    TfrmOpcje* d = open();

    click(d->cbGRAM_NazwiskoImionaDL);
    focus(d->cbSLO_Imie);
    typeText(d->cbSLO_Imie, QStringLiteral(" Ewa "));
    click(d->sbSLO_ImieD);
    // Typing can go on at once because a successful "+" empties the box and leaves the focus in
    // it.
    typeText(d->cbSLO_Imie, QStringLiteral("Lucyna"));
    QTest::keyClick(d->cbSLO_Imie, Qt::Key_Return);
    // Equals "Anna" apart from case, so it is not added, and the list read back further down has
    // no second entry.
    typeText(d->cbSLO_Imie, QStringLiteral("anna"));
    QTest::keyClick(d->cbSLO_Imie, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(d->isVisible()); // Enter in a dictionary box adds, it does not confirm

    focus(d->cbSLO_Klasa);
    // The class list of the start file is "3b" and "a=b" in this order.
    pick(d->cbSLO_Klasa, 0); // "3b"
    click(d->sbSLO_KlasaU);

    focus(d->cbSLO_UzasadnienieOcenyNagannej);
    typeText(d->cbSLO_UzasadnienieOcenyNagannej, QStringLiteral("agresja"));
    // This button's name follows the key in the file and not the name of its box.
    click(d->sbSLO_UzasadnienieOcenyNegatywnejD);
    focus(d->cbSLO_UzasadnienieOcenyWzorowej);
    typeText(d->cbSLO_UzasadnienieOcenyWzorowej, QStringLiteral("pomoc koleżeńska"));
    click(d->sbSLO_KlasaD); // any row's "+" adds to the focused box
    click(d->cbSLO_AutoUzup);

    replaceText(d->eDRUK_Miejscowosc, QStringLiteral("Łódź"));
    click(d->cbDRUK_DrukujPodglad);
    click(d->pSTART_KolorPEdycyja);
    replaceText(d->meSTART_SzerKol, QStringLiteral("50"));
    replaceText(d->cbSTART_SeparatorTekstu->lineEdit(), QStringLiteral(";"));
    click(d->cbSTART_WyswietlOknoWprPrzedmUczniow);
    QVERIFY2(readFile(iniPath()) == fixture("options_dialog_start.ini"), "nothing is written before OK");

    click(d->btnOK);
    QVERIFY(d->Accepted);
    QVERIFY(!d->isVisible());
    // The refused duplicate "anna" and the raised column width bring up no message.
    QCOMPARE(m_fake->messages.size(), 1); // the removal question only
    QCOMPARE(readFile(iniPath()), fixture("options_dialog_edited.ini"));

    // A width below its minimum is written as typed and reads back raised.
    QCOMPARE(Options().SzerKol(), 299);
    // The option keeps blue in the highest byte and red in the lowest, so red 0x12, green 0x34 and
    // blue 0x56 become 0x563412.
    QCOMPARE(Options().START_KolorE, 0x563412);
    open();
    QCOMPARE(d->meSTART_SzerKol->text(), QStringLiteral("299"));
    QCOMPARE(itemsOf(d->cbSLO_Imie), QStringList({"Anna", "Ewa", "Lucyna", "Łucja", "Zofia"}));
    // This dictionary is not sorted: "agresja" stands last because it was added last, although it
    // comes first in the alphabet.
    QCOMPARE(itemsOf(d->cbSLO_UzasadnienieOcenyNagannej), QStringList({"wagary", "bójki", "agresja"}));
}

// In the rows for sorted dictionaries the starting items are already in order, because the test
// first compares the box with them as given.
void TestOptionsDialog::addToFocusedBox_data() {
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("press"); // a button's name, or "Enter"
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("trimmed, at its sorted place")
        << "cbSLO_Imie" << QStringList{"Anna", "Zofia"} << " Ewa " << "sbSLO_ImieD" << QStringList{"Anna", "Ewa", "Zofia"};
    // By character codes "Łucja" would come after "Marek", so this order needs a comparison that
    // knows the Polish alphabet.
    QTest::newRow("Polish order: Ł after L")
        << "cbSLO_Imie" << QStringList{"Lucyna", "Marek"} << "Łucja" << "Enter" << QStringList{"Lucyna", "Łucja", "Marek"};
    QTest::newRow("first and last place")
        << "cbSLO_Nauczyciel" << QStringList{"Nowak"} << "Żak" << "sbSLO_NauczycielD" << QStringList{"Nowak", "Żak"};
    // By character codes the capital B would put the new item before "biologia". With case ignored
    // it follows the shorter text it begins with and still precedes "Chemia".
    QTest::newRow("case ignored in the order")
        << "cbSLO_Przedmiot" << QStringList{"biologia", "Chemia"} << "Biologia rozszerzona" << "Enter"
        << QStringList{"biologia", "Biologia rozszerzona", "Chemia"};
    // The item already listed keeps its spelling; the new one does not replace it.
    QTest::newRow("duplicate in other case") << "cbSLO_Imie" << QStringList{"Anna"} << "anna" << "Enter" << QStringList{"Anna"};
    // Ignoring case has to work beyond the English letters: Ę and ę count as the same.
    QTest::newRow("duplicate with Polish capitals")
        << "cbSLO_Przedmiot" << QStringList{"Język polski"} << "JĘZYK POLSKI" << "sbSLO_PrzedmiotD"
        << QStringList{"Język polski"};
    QTest::newRow("reprehensible behaviour: appended")
        << "cbSLO_UzasadnienieOcenyNagannej" << QStringList{"wagary", "bójki"} << "agresja" << "Enter"
        << QStringList{"wagary", "bójki", "agresja"};
    QTest::newRow("reprehensible behaviour: no duplicate")
        << "cbSLO_UzasadnienieOcenyNagannej" << QStringList{"wagary"} << "WAGARY" << "sbSLO_UzasadnienieOcenyNegatywnejD"
        << QStringList{"wagary"};
    QTest::newRow("another row's button adds to the focused box")
        << "cbSLO_Klasa" << QStringList{} << "Anna" << "sbSLO_ImieD" << QStringList{"Anna"};
    QTest::newRow("blank text adds nothing")
        << "cbSLO_UzasadnienieOcenyWzorowej" << QStringList{"x"} << "   " << "cbSLO_UzasadnienieOcenyWzorowejD"
        << QStringList{"x"};
    // The first equals sign in the line ends the key, so one inside the item must survive, as must
    // the comma and the semicolon.
    QTest::newRow("= , ; kept whole")
        << "cbSLO_UwagaOdUczacego" << QStringList{} << "a=b, c; d" << "Enter" << QStringList{"a=b, c; d"};
    QTest::newRow("Enter with Shift") << "cbSLO_Klasa" << QStringList{"3a"} << "3c" << "Shift+Enter"
                                      << QStringList{"3a", "3c"};
    QTest::newRow("Enter with Control") << "cbSLO_UzasadnienieOcenyNagannej" << QStringList{"wagary"} << "agresja"
                                        << "Ctrl+Enter" << QStringList{"wagary", "agresja"};
    QTest::newRow("keypad Enter with Shift") << "cbSLO_Nauczyciel" << QStringList{"Nowak"} << "Adamska"
                                             << "Shift+keypad Enter" << QStringList{"Adamska", "Nowak"};
}

void TestOptionsDialog::addToFocusedBox() {
    QFETCH(QString, boxName);
    QFETCH(QStringList, items);
    QFETCH(QString, typed);
    QFETCH(QString, press);
    QFETCH(QStringList, expected);
    writeFile(iniPath(), dictionaryFile(keyOf(boxName), items));
    const QByteArray before = readFile(iniPath());
    open();
    TCompletingComboBox* b = box(boxName);
    // Confirms that the file was read into this very box before anything is typed, which also
    // checks the key that keyOf() derived.
    QCOMPARE(itemsOf(b), items);
    focus(b);
    typeText(b, typed);
    QCOMPARE(b->currentText(), typed);
    // None of the button names ends in "Enter", so the same column can hold a key press or a
    // button.
    if (press.endsWith(QLatin1String("Enter"))) {
        Qt::KeyboardModifiers mods;
        if (press.contains(QLatin1String("Shift"))) mods |= Qt::ShiftModifier;
        if (press.contains(QLatin1String("Ctrl"))) mods |= Qt::ControlModifier;
        if (press.contains(QLatin1String("keypad"))) mods |= Qt::KeypadModifier;
        // Qt has two codes, Key_Enter for the keypad and Key_Return for the main key.
        // "Shift+keypad Enter" thus sends Key_Enter with both the Shift and the keypad modifier.
        QTest::keyClick(b, mods & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, mods);
    } else {
        click(find<QToolButton>(qPrintable(press)));
    }
    QCOMPARE(itemsOf(b), expected);
    // A blank text only gets the focus back; any other is emptied.
    QCOMPARE(b->currentText(), IsBlankText(typed) ? typed : QString());
    // The item just added must not count as picked, or the next "-" would remove it.
    QCOMPARE(b->currentIndex(), -1);
    QVERIFY(b->hasFocus());
    QVERIFY(m_dlg->isVisible());
    QVERIFY(m_fake->messages.isEmpty());
    // Only the focused box changed, and nothing is written before OK.
    for (TCompletingComboBox* other : m_dlg->dictionaryBoxes())
        if (other != b) QCOMPARE(other->count(), 0);
    QCOMPARE(readFile(iniPath()), before);
}

// The rows cover the kinds of control that can hold the focus without being a dictionary, among
// them a combo box that has a list of its own.
void TestOptionsDialog::buttonsIdleOutsideDictionaries_data() {
    QTest::addColumn<QString>("focusName");
    QTest::newRow("place field") << "eDRUK_Miejscowosc";
    QTest::newRow("width field") << "meSTART_SzerKol";
    QTest::newRow("separator box, a combo box but no dictionary") << "cbSTART_SeparatorTekstu";
    QTest::newRow("check box") << "cbSLO_AutoUzup";
}

void TestOptionsDialog::buttonsIdleOutsideDictionaries() {
    QFETCH(QString, focusName);
    writeFile(iniPath(), dictionaryFile(QStringLiteral("SLO_Imie"), {"Anna"}) +
                             dictionaryFile(QStringLiteral("SLO_UzasadnienieOcenyNegatywnej"), {"wagary"}));
    open();
    // Text and a picked item in a box that does not hold the focus.
    pick(m_dlg->cbSLO_Imie, 0);
    QWidget* target = find<QWidget>(qPrintable(focusName));
    // The focus moves away from the box with the picked item, so a button that went by the last
    // used dictionary would be caught removing "Anna".
    focus(target);
    // Gives the line edits some content, so that a "+" which wrongly took the focused text would
    // have something to add.
    if (auto* edit = qobject_cast<QLineEdit*>(target)) typeText(edit, QStringLiteral("1"));
    for (const char* name : kAllButtons) {
        click(find<QToolButton>(name));
        // The focus is checked after each click, because the following clicks prove something only
        // while the target still holds it.
        QVERIFY2(target->hasFocus(), name);
    }
    QVERIFY(m_fake->messages.isEmpty()); // "-" asks nothing
    QCOMPARE(itemsOf(m_dlg->cbSLO_Imie), QStringList{"Anna"});
    QCOMPARE(m_dlg->cbSLO_Imie->currentText(), QStringLiteral("Anna"));
    QCOMPARE(itemsOf(m_dlg->cbSLO_UzasadnienieOcenyNagannej), QStringList{"wagary"});
}

// Only OK, Anuluj, Escape and the close box end the dialog: Enter in any other
// field neither confirms nor writes the file.
void TestOptionsDialog::enterOutsideDictionariesKeepsDialogOpen_data() {
    // Key and modifiers travel as plain integers and are turned back into Qt's types just before
    // the key press.
    QTest::addColumn<QString>("focusName");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::newRow("place field, Enter") << "eDRUK_Miejscowosc" << int(Qt::Key_Return) << 0;
    QTest::newRow("place field, keypad Enter") << "eDRUK_Miejscowosc" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("width field") << "meSTART_SzerKol" << int(Qt::Key_Return) << 0;
    QTest::newRow("count field") << "meSTART_UczniowNajLG" << int(Qt::Key_Return) << 0;
    QTest::newRow("separator box") << "cbSTART_SeparatorTekstu" << int(Qt::Key_Return) << 0;
    QTest::newRow("check box") << "cbGRAM_NazwiskoImionaDL" << int(Qt::Key_Return) << 0;
}

void TestOptionsDialog::enterOutsideDictionariesKeepsDialogOpen() {
    QFETCH(QString, focusName);
    QFETCH(int, key);
    QFETCH(int, mods);
    TfrmOpcje* d = open();
    // QDialog answers Enter by pressing its default button, and an autoDefault button can become
    // the default by itself, so both properties must be off for OK.
    QVERIFY(!d->btnOK->isDefault());
    QVERIFY(!d->btnOK->autoDefault());
    QWidget* target = find<QWidget>(qPrintable(focusName));
    focus(target);
    if (auto* edit = qobject_cast<QLineEdit*>(target)) typeText(edit, QStringLiteral("4"));
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QVERIFY(d->isVisible());
    QVERIFY(!d->Accepted);
    // There was no file at the start, so its absence shows that neither opening the dialog nor
    // Enter has written one.
    QVERIFY(!QFile::exists(iniPath()));
    QVERIFY(m_fake->messages.isEmpty());
    // OK still closes and writes.
    click(d->btnOK);
    QVERIFY(d->Accepted);
    QVERIFY(QFile::exists(iniPath()));
}

void TestOptionsDialog::removeAsksThenRemovesPicked_data() {
    QTest::addColumn<QString>("boxName");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("picked"); // -1: nothing picked
    QTest::addColumn<QString>("typed"); // typed after picking
    QTest::addColumn<QString>("press");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("expected");
    // The question is the row's name in capitals, a blank line and this sentence.
    const QString tail = QStringLiteral("\n\nCzy usunąć wybrany element z listy?");
    QTest::newRow("picked, yes: removed") << "cbSLO_Imie" << QStringList{"Anna", "Ewa"} << 0 << "" << "sbSLO_ImieU"
                                          << true << "IMIĘ" + tail << QStringList{"Ewa"};
    QTest::newRow("picked, no: kept") << "cbSLO_Imie" << QStringList{"Anna", "Ewa"} << 0 << "" << "sbSLO_ImieU"
                                      << false << "IMIĘ" + tail << QStringList{"Anna", "Ewa"};
    // The typed text equals the first item, but nothing was picked from the list. The question
    // still comes, and Yes removes nothing.
    QTest::newRow("typed, not picked: nothing removed")
        << "cbSLO_Imie" << QStringList{"Anna", "Ewa"} << -1 << "Anna" << "sbSLO_ImieU" << true << "IMIĘ" + tail
        << QStringList{"Anna", "Ewa"};
    // Picking gives "3b" and typing turns it into "3bx", so the text is no longer the picked
    // item's and both items stay.
    QTest::newRow("picked, then typed over: nothing removed")
        << "cbSLO_Klasa" << QStringList{"3a", "3b"} << 1 << "x" << "sbSLO_KlasaU" << true << "KLASA" + tail
        << QStringList{"3a", "3b"};
    QTest::newRow("empty box: asked all the same")
        << "cbSLO_PowodPrzerwaniaNauki" << QStringList{"choroba"} << -1 << "" << "sbSLO_cbSLO_PowodPrzerwaniaNaukiU"
        << true << "POWÓD PRZERWANIA NAUKI" + tail << QStringList{"choroba"};
    // The button belongs to another row, but both the question and the removal follow the box with
    // the focus.
    QTest::newRow("another row's button, the row's own name")
        << "cbSLO_UwagaOdUczacego" << QStringList{"brak zadań", "nieobecności"} << 1 << "" << "sbSLO_ImieU" << true
        << "UZASADNIENIE OCENY NIEDOSTATECZNEJ" + tail << QStringList{"brak zadań"};
    QTest::newRow("reprehensible behaviour, file order")
        << "cbSLO_UzasadnienieOcenyNagannej" << QStringList{"wagary", "bójki", "agresja"} << 1 << ""
        << "sbSLO_UzasadnienieOcenyNegatywnejU" << true << "UZASADNIENIE OCENY NAGANNEJ" + tail
        << QStringList{"wagary", "agresja"};
}

void TestOptionsDialog::removeAsksThenRemovesPicked() {
    QFETCH(QString, boxName);
    QFETCH(QStringList, items);
    QFETCH(int, picked);
    QFETCH(QString, typed);
    QFETCH(QString, press);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QStringList, expected);
    writeFile(iniPath(), dictionaryFile(keyOf(boxName), items));
    open();
    TCompletingComboBox* b = box(boxName);
    focus(b);
    if (picked >= 0) pick(b, picked);
    if (!typed.isEmpty()) {
        // Puts the cursor at the end without selecting, so that the typed text is added to the
        // picked one and does not replace it.
        b->lineEdit()->end(false);
        typeText(b, typed);
    }
    // Queued before the click, because the question is asked and answered while the click is being
    // handled.
    m_fake->answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
    click(find<QToolButton>(qPrintable(press)));
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].caption, QStringLiteral("Pytanie"));
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Question);
    QCOMPARE(m_fake->messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m_fake->messages[0].text, question);
    QCOMPARE(itemsOf(b), expected);
    QVERIFY(b->hasFocus());
    // After Yes the box is emptied even when no item was removed.
    if (yes) QCOMPARE(b->currentText(), QString());
}

// The real box takes the focus from the dictionary box and gives it back when
// answered, which the fake never does: a text that merely equals an item must
// not become the picked item on the way.
void TestOptionsDialog::removeWithRealQuestionBox_data() {
    // The column "how" is searched for words: "pick" and "Down" choose an item, while the other
    // values type "Anna" and, if they contain "open", also open the list and close it again.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("expected");
    const QStringList both = {"Anna", "Ewa"};
    QTest::newRow("typed in the item's own case, yes: kept") << "type" << true << both;
    QTest::newRow("typed, the list opened and closed unused, yes: kept") << "type, open, Escape" << true << both;
    QTest::newRow("picked from the drop-down, yes: removed") << "pick" << true << QStringList{"Ewa"};
    QTest::newRow("picked from the drop-down, no: kept") << "pick" << false << both;
    QTest::newRow("stepped to with the Down key, yes: removed") << "Down" << true << QStringList{"Ewa"};
}

void TestOptionsDialog::removeWithRealQuestionBox() {
    QFETCH(QString, how);
    QFETCH(bool, yes);
    QFETCH(QStringList, expected);
    // With the fake gone, message boxes are real windows again, so an answer can no longer be
    // queued and has to be given by RealBoxAnswer.
    m_fake.reset(); // the real message box
    writeFile(iniPath(), dictionaryFile(QStringLiteral("SLO_Imie"), {"Anna", "Ewa"}));
    TfrmOpcje* d = open();
    TCompletingComboBox* b = d->cbSLO_Imie;
    focus(b);
    if (how == QLatin1String("pick")) {
        pick(b, 0);
    } else if (how == QLatin1String("Down")) {
        // Nothing is current at first, so one step down lands on the first item.
        QTest::keyClick(b, Qt::Key_Down);
        QCOMPARE(b->currentText(), QStringLiteral("Anna"));
    } else {
        typeText(b, QStringLiteral("Anna"));
        if (how.contains(QLatin1String("open"))) {
            // Opening the list while the text equals an item must not turn that item into the
            // picked one.
            b->showPopup();
            QVERIFY(QTest::qWaitForWindowExposed(b->view()->window()));
            // Sent to the list and not to the box, because the open list is what receives the
            // keys.
            QTest::keyClick(b->view(), Qt::Key_Escape);
            QTRY_VERIFY(!b->view()->isVisible());
            // The list gives the focus back only after a moment. The "-" clicked next acts on the
            // focused box, so the test has to wait for it.
            QTRY_VERIFY(b->hasFocus());
        }
    }
    // Must exist before the click, which does not return until the question has been answered.
    RealBoxAnswer answer(yes ? QMessageBox::Yes : QMessageBox::No);
    click(d->sbSLO_ImieU);
    QVERIFY(answer.seen);
    QVERIFY(answer.hadFocus);
    QCOMPARE(answer.shown.icon, QMessageBox::Question);
    QCOMPARE(answer.shown.caption, QStringLiteral("Pytanie"));
    QCOMPARE(answer.shown.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answer.shown.text, QStringLiteral("IMIĘ\n\nCzy usunąć wybrany element z listy?"));
    QCOMPARE(itemsOf(b), expected);
    // The box is the dialog's focus again (the window's activation is the
    // window system's affair).
    QCOMPARE(d->focusedDictionaryBox(), b);
    if (yes) QCOMPARE(b->currentText(), QString());
    QVERIFY(d->isVisible());
}

// Names and paths are shown as they are, never read as markup.
void TestOptionsDialog::realMessageBoxShowsPlainText_data() {
    QTest::addColumn<QString>("folder"); // the program's folder; empty: a direct warning
    QTest::addColumn<QString>("text");
    // Read as markup, the tags would vanish and "&amp;" would turn into a bare ampersand.
    QTest::newRow("a name in tags") << QString() << "<b>Kowalski</b> &amp; <i>Nowak</i>";
    QTest::newRow("the options file in a folder with tags") << "<b>Kowalski</b> & Nowak" << QString();
}

void TestOptionsDialog::realMessageBoxShowsPlainText() {
    QFETCH(QString, folder);
    QFETCH(QString, text);
    m_fake.reset();
    // Watching starts before either branch, since both open the box within a call that waits for
    // its answer.
    RealBoxAnswer answer(QMessageBox::Ok);
    if (folder.isEmpty()) {
        ShowMessageBox(MessageWarning, QString(), text);
    } else {
        // A folder in place of mrw.ini: the error box names the file.
        const QString dir = m_dir->filePath(folder);
        QVERIFY(QDir().mkpath(dir));
        // Moves the place where the options file is looked for into the folder whose name contains
        // tags.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/Mirawen/mrw.ini")));
        text = dir + QStringLiteral("/Mirawen/mrw.ini");
        // The constructor already reads mrw.ini, so the error box appears here, without the dialog
        // being shown.
        m_dlg = std::make_unique<TfrmOpcje>();
    }
    QVERIFY(answer.seen);
    // The default format, AutoText, would let Qt guess from the text itself whether it is markup.
    QCOMPARE(answer.format, Qt::PlainText);
    QVERIFY2(answer.shown.text.contains(text), qPrintable(answer.shown.text));
}

void TestOptionsDialog::closingOtherwiseDiscardsEdits_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Anuluj") << "Anuluj";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close";
}

void TestOptionsDialog::closingOtherwiseDiscardsEdits() {
    QFETCH(QString, how);
    const QByteArray start = fixture("options_dialog_start.ini");
    writeFile(iniPath(), start);
    // The file starts out write-protected, so the check further down shows that closing without OK
    // leaves the protection alone too.
    SetReadOnly(iniPath(), true);
    m_fake->colours.enqueue(QColor(Qt::blue));
    m_fake->answers.enqueue(QMessageBox::Yes);
    TfrmOpcje* d = open();
    focus(d->cbSLO_Imie);
    typeText(d->cbSLO_Imie, QStringLiteral("Ewa"));
    click(d->sbSLO_ImieD);
    focus(d->cbSLO_Klasa);
    // Index 1 is "a=b"; "3b" is what remains until the edits are thrown away.
    pick(d->cbSLO_Klasa, 1);
    click(d->sbSLO_KlasaU);
    QCOMPARE(itemsOf(d->cbSLO_Klasa), QStringList{"3b"});
    click(d->cbGRAM_NazwiskoImionaDL);
    click(d->pSTART_KolorPEdycyja);
    replaceText(d->meSTART_SzerKol, QStringLiteral("400"));
    replaceText(d->eDRUK_Miejscowosc, QStringLiteral("Kraków"));

    // Escape goes to a text field, which does not use it, and reaches the dialog from there as it
    // would for a user.
    if (how == QLatin1String("Anuluj")) click(d->btnCancel);
    else if (how == QLatin1String("Escape")) QTest::keyClick(d->eDRUK_Miejscowosc, Qt::Key_Escape);
    else d->close();
    QVERIFY(!d->isVisible());
    QVERIFY(!d->Accepted);
    QCOMPARE(readFile(iniPath()), start);
    QVERIFY(IsReadOnly(iniPath()));

    ProgramOptions fromFile;
    QVERIFY(LoadOptions(fromFile, iniPath()).ok);
    // Adding and removing items before the closing must have left no trace in the shared record
    // either.
    QVERIFY(Options() == fromFile);
    QCOMPARE(d->ControlsOptions(), fromFile); // the controls show the file again at once
    open();
    QCOMPARE(itemsOf(d->cbSLO_Imie), QStringList({"Anna", "Łucja", "Zofia"}));
    QCOMPARE(itemsOf(d->cbSLO_Klasa), QStringList({"3b", "a=b"}));
    QCOMPARE(d->meSTART_SzerKol->text(), QStringLiteral("350"));
    // The number is 0xFF8000: blue 255, green 128 and red 0. The pure blue queued above would have
    // been 0xFF0000, or 16711680.
    QCOMPARE(d->pSTART_KolorPEdycyja->colourOption(), 16744448);
}

void TestOptionsDialog::modalShowingReportsAccepted() {
    // Only constructed here, not opened through open(), because exec() has to show the dialog
    // itself.
    m_dlg = std::make_unique<TfrmOpcje>();
    TfrmOpcje* d = m_dlg.get();
    // OK in the modal loop.
    int result = -1;
    // The first function blocks in exec(), and the second acts on the dialog once it is up. The
    // result is therefore set only after the click on OK has ended the loop.
    QVERIFY(WhenShown(d, [&] { result = d->exec(); }, [this, d] {
        focus(d->cbSLO_Imie);
        typeText(d->cbSLO_Imie, QStringLiteral("Ewa"));
        QTest::keyClick(d->cbSLO_Imie, Qt::Key_Return);
        click(d->btnOK);
    }));
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(d->Accepted);
    QVERIFY(readFile(iniPath()).contains("\r\nSLO_Imie=Ewa\r\n"));
    const QByteArray written = readFile(iniPath());

    // Escape in the modal loop: Accepted is cleared by the showing.
    bool escaped = false;
    // The same dialog is run a second time while Accepted is still true from the first, so a false
    // at the end shows that the flag was reset.
    QVERIFY(WhenShown(d, [&] { result = d->exec(); }, [&] {
        focus(d->cbSLO_Imie);
        typeText(d->cbSLO_Imie, QStringLiteral("Ola"));
        QTest::keyClick(d->cbSLO_Imie, Qt::Key_Return);
        QTest::keyClick(d->cbSLO_Imie, Qt::Key_Escape);
        escaped = !d->isVisible(); // closed by the key, not by the driver
    }));
    QVERIFY(escaped);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!d->Accepted);
    QCOMPARE(readFile(iniPath()), written);
    // "Ola" was added to the box before Escape, and neither the file nor the shared record may
    // know of it.
    QCOMPARE(Options().SLO_Imie, QStringList{"Ewa"});
}

void TestOptionsDialog::colourDialog() {
    // An invalid QColor stands for a dialog closed without a choice, as with Qt's own colour
    // dialog.
    m_fake->colours.enqueue(QColor());                // cancelled
    m_fake->colours.enqueue(QColor(0x20, 0x40, 0x80)); // confirmed
    m_fake->colours.enqueue(QColor());                // cancelled
    TfrmOpcje* d = open();
    TColourPanel* panel = d->pSTART_KolorPEdycyja;
    QCOMPARE(panel->colourOption(), ProgramOptions::KolorEDefault);
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(255, 128, 0));
    QCOMPARE(panel->cursor().shape(), Qt::PointingHandCursor);

    click(panel);
    QCOMPARE(m_fake->colourDialogs.size(), 1);
    QCOMPARE(m_fake->colourDialogs[0], QColor(Qt::black)); // not the panel's colour
    QCOMPARE(panel->colourOption(), ProgramOptions::KolorEDefault);

    click(panel);
    QCOMPARE(m_fake->colourDialogs[1], QColor(Qt::black));
    // Blue 0x80, green 0x40 and red 0x20 from the highest byte down: the reverse of the order in
    // the QColor above.
    QCOMPARE(panel->colourOption(), 0x804020);
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x80));

    click(panel);
    QCOMPARE(m_fake->colourDialogs[2], QColor(0x20, 0x40, 0x80)); // the last one confirmed
    QCOMPARE(panel->colourOption(), 0x804020);

    click(d->btnOK);
    // The file holds the same value in decimal: 128 * 65536 + 64 * 256 + 32 = 8405024.
    QVERIFY(readFile(iniPath()).contains("\r\nSTART_KolorE=8405024\r\n"));
    QCOMPARE(Options().START_KolorE, 0x804020);

    // A later showing: the panel shows the file, the dialog still starts from
    // the colour last confirmed in this run.
    m_fake->colours.enqueue(QColor());
    open();
    click(panel);
    QCOMPARE(m_fake->colourDialogs.size(), 4);
    QCOMPARE(m_fake->colourDialogs[3], QColor(0x20, 0x40, 0x80));
}

void TestOptionsDialog::failedSaveKeepsFileAndDialog() {
    const QByteArray start = fixture("options_dialog_start.ini");
    writeFile(iniPath(), start);
    // Saving has to get past the write protection, and after a failure it must have put the
    // protection back.
    SetReadOnly(iniPath(), true);
    TfrmOpcje* d = open();
    focus(d->cbSLO_Imie);
    typeText(d->cbSLO_Imie, QStringLiteral("Ewa"));
    click(d->sbSLO_ImieD);
    replaceText(d->meSTART_SzerKol, QStringLiteral("50"));

    // A file-size limit makes the write fail as a full disk does, even for root.
    {
        // 64 bytes are fewer than the options file needs. The limit is confined to this block, so
        // the checks and the second OK below run without it.
        FileSizeLimit limit(64);
        // If the limit could not be set the save would succeed, so the test stops here with a
        // clear cause.
        QVERIFY(limit.active());
        click(d->btnOK);
    }

    QCOMPARE(m_fake->messages.size(), 1);
    const ShownMessage& shown = m_fake->messages[0];
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QVERIFY2(shown.text.contains(iniPath()), qPrintable(shown.text));
    // Everything from the fourth line of the message on, where the cause of the failure is
    // expected.
    const QString reason = shown.text.section(QLatin1Char('\n'), 3);
    QVERIFY2(!reason.isEmpty(), qPrintable(shown.text));
    QVERIFY(d->isVisible());
    QVERIFY(!d->Accepted);
    QCOMPARE(readFile(iniPath()), start);
    QVERIFY(IsReadOnly(iniPath()));
    // The edits remain in the controls, and the list still shows "Ewa" at its sorted place, so the
    // user can try again without retyping.
    QCOMPARE(itemsOf(d->cbSLO_Imie), QStringList({"Anna", "Ewa", "Łucja", "Zofia"}));
    QCOMPARE(d->meSTART_SzerKol->text(), QStringLiteral("50"));

    // Once the disk has room, OK saves the same values.
    click(d->btnOK);
    QVERIFY(d->Accepted);
    QVERIFY(!d->isVisible());
    const QByteArray after = readFile(iniPath());
    QVERIFY(after.contains("\r\nSLO_Imie=Ewa\r\n"));
    QVERIFY(after.contains("\r\nSTART_SzerKol=50\r\n"));
}

void TestOptionsDialog::longValuesCutToField_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");
    // A number too long for its field becomes the largest one that fits: 1234 shows as 999 and not
    // as its first digits, 123.
    QTest::newRow("four-digit width") << QByteArray("START_SzerKol=1234") << "meSTART_SzerKol" << "999"
                                      << QByteArray("START_SzerKol=999");
    QTest::newRow("three-digit count") << QByteArray("START_UczniowNajLG=120") << "meSTART_UczniowNajLG" << "99"
                                       << QByteArray("START_UczniowNajLG=99");
    QTest::newRow("width that fits") << QByteArray("START_SzerKol=350") << "meSTART_SzerKol" << "350"
                                     << QByteArray("START_SzerKol=350");
    // A text is cut instead: the first character stays and the rest is dropped.
    QTest::newRow("two-character separator") << QByteArray("START_SeparatorTekstu=|;") << "cbSTART_SeparatorTekstu"
                                             << "|" << QByteArray("START_SeparatorTekstu=|");
}

void TestOptionsDialog::longValuesCutToField() {
    QFETCH(QByteArray, line);
    QFETCH(QString, field);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    // Only the tested entry is in the file, and OK writes the full layout, so the line looked for
    // at the end has others around it.
    writeFile(iniPath(), line + "\r\n");
    open();
    QWidget* w = find<QWidget>(qPrintable(field));
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    // The number fields are line edits themselves, while the separator is a combo box whose inner
    // line edit holds the text.
    if (!edit) edit = qobject_cast<QComboBox*>(w)->lineEdit();
    QCOMPARE(edit->text(), shown);
    click(m_dlg->btnOK);
    QVERIFY(readFile(iniPath()).contains("\r\n" + written + "\r\n"));
}

namespace {
const QString kSeparatorRefusal = QStringLiteral(
    "Nie można użyć tego separatora tekstu.\n\nSeparatorem nie może być cyfra, litera, spacja, przecinek ani cudzysłów.");
}

// A separator that would stand inside the spreadsheet file's fields (a digit,
// a letter, the comma of the averages), a blank or the quote is refused at OK:
// a warning, the dialog stays open with the focus on the field, nothing is
// written. Any other character, or none (";" then), is taken.
void TestOptionsDialog::separatorRefused_data() {
    // For refused rows the last column stays empty and is not looked at, since the file must be
    // unchanged.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QByteArray>("written"); // the line once accepted
    QTest::newRow("digit") << "7" << true << QByteArray();
    QTest::newRow("zero") << "0" << true << QByteArray();
    QTest::newRow("letter") << "x" << true << QByteArray();
    QTest::newRow("capital letter") << "X" << true << QByteArray();
    // The rule covers letters beyond a to z as well.
    QTest::newRow("Polish letter") << "ż" << true << QByteArray();
    QTest::newRow("space") << " " << true << QByteArray();
    // This character exists in Windows-1250, so the field accepts it, and the check for blanks has
    // to know more than the ordinary space.
    QTest::newRow("no-break space") << QString(QChar(0x00a0)) << true << QByteArray();
    QTest::newRow("comma") << "," << true << QByteArray();
    QTest::newRow("quote") << "\"" << true << QByteArray();
    QTest::newRow("semicolon") << ";" << false << QByteArray("START_SeparatorTekstu=;");
    QTest::newRow("hash") << "#" << false << QByteArray("START_SeparatorTekstu=#");
    QTest::newRow("bar") << "|" << false << QByteArray("START_SeparatorTekstu=|");
    QTest::newRow("colon") << ":" << false << QByteArray("START_SeparatorTekstu=:");
    QTest::newRow("apostrophe") << "'" << false << QByteArray("START_SeparatorTekstu='");
    QTest::newRow("none") << "" << false << QByteArray("START_SeparatorTekstu=");
}

void TestOptionsDialog::separatorRefused() {
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QByteArray, written);
    const QByteArray start = fixture("options_dialog_start.ini");
    writeFile(iniPath(), start);
    TfrmOpcje* d = open();
    QLineEdit* edit = d->cbSTART_SeparatorTekstu->lineEdit();
    replaceText(edit, typed);
    // The field itself takes the character, which shows that the refusal comes from OK and not
    // from the typing.
    QCOMPARE(d->cbSTART_SeparatorTekstu->currentText(), typed);
    click(d->btnOK);
    if (!refused) {
        QVERIFY(m_fake->messages.isEmpty());
        QVERIFY(d->Accepted);
        QVERIFY(!d->isVisible());
        const QByteArray file = readFile(iniPath());
        QVERIFY2(file.contains("\r\n" + written + "\r\n"), file.constData());
        return;
    }
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
    QCOMPARE(m_fake->messages[0].text, kSeparatorRefusal);
    QVERIFY(d->isVisible());
    QVERIFY(!d->Accepted);
    // The separator is checked before the file is touched, so the start file is still there byte
    // for byte.
    QCOMPARE(readFile(iniPath()), start);
    // The focus may come back a moment after the message, hence the wait.
    QVERIFY(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000));
    QCOMPARE(d->cbSTART_SeparatorTekstu->currentText(), typed); // kept for the user to mend
    // The other edits stay; with a separator taken OK writes them.
    replaceText(edit, QStringLiteral("#"));
    click(d->btnOK);
    QVERIFY(d->Accepted);
    QVERIFY(readFile(iniPath()).contains("\r\nSTART_SeparatorTekstu=#\r\n"));
}

// With Qt's own box: once it is closed the field has the focus and its text
// is selected, so the next key typed replaces the refused character.
void TestOptionsDialog::separatorRefusedWithRealBox() {
    writeFile(iniPath(), fixture("options_dialog_start.ini"));
    // Done before the dialog opens, so that its messages come up as real windows.
    m_fake.reset();
    TfrmOpcje* d = open();
    QLineEdit* edit = d->cbSTART_SeparatorTekstu->lineEdit();
    replaceText(edit, QStringLiteral(","));
    {
        RealBoxAnswer answer(QMessageBox::Ok);
        click(d->btnOK);
        QVERIFY(answer.seen);
        QCOMPARE(answer.shown.icon, QMessageBox::Warning);
        QCOMPARE(answer.shown.text, kSeparatorRefusal);
        // A message shown as plain text keeps its line breaks and any special characters as they
        // are.
        QCOMPARE(answer.format, Qt::PlainText);
    }
    QVERIFY(d->isVisible());
    QVERIFY(!d->Accepted);
    // The field is the dialog's focus again (the window's activation is the
    // window system's affair, so it is asked for before typing).
    QCOMPARE(d->focusWidget(), d->cbSTART_SeparatorTekstu);
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QVERIFY(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000));
    // Typed without deleting anything first. In a field for one character the semicolon gets in
    // only because the refused comma is selected; otherwise it would be dropped.
    typeText(edit, QStringLiteral(";"));
    QCOMPARE(d->cbSTART_SeparatorTekstu->currentText(), QStringLiteral(";"));
    click(d->btnOK);
    QVERIFY(d->Accepted);
    QVERIFY(readFile(iniPath()).contains("\r\nSTART_SeparatorTekstu=;\r\n"));
}

void TestOptionsDialog::thousandItemsPerDictionary() {
    // Nine dictionaries of a thousand items each, written in reverse order.
    static const char* const keys[] = {"SLO_Imie", "SLO_Klasa", "SLO_Nauczyciel", "SLO_PowodPrzerwaniaNauki",
                                       "SLO_UwagaOdUczacego", "SLO_UzasadnienieOcenyNegatywnej", "SLO_Przedmiot",
                                       "SLO_UzasadnienieOcenyWzorowej", "SLO_UzasadnienieOcenyNieodpowiedniej"};
    QByteArray file;
    // The numbers run from 0999 down to 0000 and are padded to four digits, so 7 becomes "0007"
    // and alphabetical order is the same as numerical order. A sorted box must therefore show the
    // reverse of the file.
    for (const char* key : keys)
        for (int i = 999; i >= 0; --i)
            file += QByteArray(key) + "=pozycja " + QByteArray::number(i).rightJustified(4, '0') +
                    cp1250(QStringLiteral(" źdźbło")) + "\r\n";
    writeFile(iniPath(), file);

    TfrmOpcje* d = open();
    QCOMPARE(d->cbSLO_Przedmiot->count(), 1000);
    QCOMPARE(d->cbSLO_Przedmiot->itemText(0), QStringLiteral("pozycja 0000 źdźbło"));
    // The one unsorted dictionary keeps the order of the file, so it starts with the highest
    // number.
    QCOMPARE(d->cbSLO_UzasadnienieOcenyNagannej->itemText(0), QStringLiteral("pozycja 0999 źdźbło"));
    // One answer is enough, because only the single "-" after the loop asks a question.
    m_fake->answers.enqueue(QMessageBox::Yes);
    // Each box gets one new item and one that differs from an existing item only in case. The
    // count goes from 1000 to 1001, so the second was recognised as a duplicate even in a long
    // list.
    for (TCompletingComboBox* b : d->dictionaryBoxes()) {
        focus(b);
        typeText(b, QStringLiteral("pozycja 0500 a"));
        QTest::keyClick(b, Qt::Key_Return);
        typeText(b, QStringLiteral("POZYCJA 0001 ŹDŹBŁO"));
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(b->count(), 1001);
    }
    focus(d->cbSLO_Imie);
    // The last of the 1001 rows is "pozycja 0999 źdźbło". With it removed, the list read back must
    // end with 0998.
    pick(d->cbSLO_Imie, 1000);
    click(d->sbSLO_ImieU);
    QCOMPARE(d->cbSLO_Imie->count(), 1000);
    click(d->btnOK);
    QVERIFY(d->Accepted);

    ProgramOptions back;
    QVERIFY(LoadOptions(back, iniPath()).ok);
    QCOMPARE(back.SLO_Imie.size(), 1000);
    QCOMPARE(back.SLO_Imie.last(), QStringLiteral("pozycja 0998 źdźbło"));
    QCOMPARE(back.SLO_Klasa.size(), 1001);
    // The items 0000 to 0499 come before it, which makes 500, and "a" sorts before "źdźbło", so it
    // stands directly in front of the old item 0500.
    QCOMPARE(back.SLO_Klasa.indexOf(QStringLiteral("pozycja 0500 a")), 500);
    // In the unsorted dictionary the new item went to the end, after 0000.
    QCOMPARE(back.SLO_UzasadnienieOcenyNegatywnej.last(), QStringLiteral("pozycja 0500 a"));
}

void TestOptionsDialog::unreadableFileReported() {
    // A folder in place of the file cannot be read, even by root.
    writeFile(iniPath(), fixture("options_dialog_start.ini"));
    // A first successful reading fills the shared record from the start file, so that the later
    // check can tell kept values from defaults.
    open();
    click(m_dlg->btnCancel);
    QVERIFY(m_fake->messages.isEmpty());
    // A copy, because the shared record itself is what the failed reading might change.
    const ProgramOptions before = Options();
    SetReadOnly(iniPath(), false);
    QVERIFY(QFile::remove(iniPath()));
    QVERIFY(QDir().mkdir(iniPath()));
    // The existing dialog is shown again, and the showing rereads the path, where a folder now
    // stands.
    open();
    QCOMPARE(m_fake->messages.size(), 1);
    QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
    QVERIFY(m_fake->messages[0].text.contains(iniPath()));
    // The record keeps its values, and the controls show them.
    QVERIFY(Options() == before);
    QCOMPARE(m_dlg->ControlsOptions(), before);
    // Removing works only on an empty folder, so this also shows that nothing was put inside it.
    QVERIFY(QDir().rmdir(iniPath()));
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots above. The moc
// file is included below because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestOptionsDialog)
#include "test_optionsdialog.moc"
