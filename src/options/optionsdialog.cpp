/*
 * Builds the options window in code, fills its controls from a ProgramOptions and collects them
 * into a new one. The table kRows drives the dictionary section: buildSlowniki makes a box and two
 * buttons per entry and records them in m_rows, which filling, collecting, adding and removing
 * then go through. Edits stay in the controls and do not touch the shared Options(). OK writes the
 * controls to the file, and every closing reads the file back into Options() and the controls, so
 * OK brings the new values into use and Cancel drops the edits.
 */
#include "options/optionsdialog.h"

#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "common/textinput.h"
#include "common/keptgroupbox.h"
#include "common/titleband.h"
#include "options/completingcombobox.h"
#include "options/dictionaries.h"
#include "options/highlight.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The dictionary rows in display order.
struct RowSpec {
    const char* label;
    // Pointers to members, so that one loop can fill the dialog's named fields and reach the
    // matching list in any ProgramOptions.
    TCompletingComboBox* TfrmOpcje::* box;
    const char* boxName;
    QToolButton* TfrmOpcje::* add;
    const char* addName;
    QToolButton* TfrmOpcje::* remove;
    const char* removeName;
    // Shown in capitals at the head of the question asked before an item is removed.
    const char* questionName;
    QStringList ProgramOptions::* field;
    // True puts a new item at its place in the sort order, false at the end.
    bool sorted;
};

// Member names do not follow one pattern from row to row, so take each from its declaration
// instead of deriving it from the box's name. The last entry is the only unsorted one, and its box
// and its options field are named differently.
const RowSpec kRows[] = {
    {"Imię:", &TfrmOpcje::cbSLO_Imie, "cbSLO_Imie", &TfrmOpcje::sbSLO_ImieD, "sbSLO_ImieD", &TfrmOpcje::sbSLO_ImieU,
     "sbSLO_ImieU", "Imię", &ProgramOptions::SLO_Imie, true},
    {"Klasa:", &TfrmOpcje::cbSLO_Klasa, "cbSLO_Klasa", &TfrmOpcje::sbSLO_KlasaD, "sbSLO_KlasaD",
     &TfrmOpcje::sbSLO_KlasaU, "sbSLO_KlasaU", "Klasa", &ProgramOptions::SLO_Klasa, true},
    {"Nauczyciel:", &TfrmOpcje::cbSLO_Nauczyciel, "cbSLO_Nauczyciel", &TfrmOpcje::sbSLO_NauczycielD,
     "sbSLO_NauczycielD", &TfrmOpcje::sbSLO_NauczycielU, "sbSLO_NauczycielU", "Nauczyciel",
     &ProgramOptions::SLO_Nauczyciel, true},
    {"Przedmiot:", &TfrmOpcje::cbSLO_Przedmiot, "cbSLO_Przedmiot", &TfrmOpcje::sbSLO_PrzedmiotD, "sbSLO_PrzedmiotD",
     &TfrmOpcje::sbSLO_PrzedmiotU, "sbSLO_PrzedmiotU", "Przedmiot", &ProgramOptions::SLO_Przedmiot, true},
    {"Powód przerwania nauki:", &TfrmOpcje::cbSLO_PowodPrzerwaniaNauki, "cbSLO_PowodPrzerwaniaNauki",
     &TfrmOpcje::sbSLO_cbSLO_PowodPrzerwaniaNaukiD, "sbSLO_cbSLO_PowodPrzerwaniaNaukiD",
     &TfrmOpcje::sbSLO_cbSLO_PowodPrzerwaniaNaukiU, "sbSLO_cbSLO_PowodPrzerwaniaNaukiU", "Powód przerwania nauki",
     &ProgramOptions::SLO_PowodPrzerwaniaNauki, true},
    {"Uzasadnienie oceny ndst:", &TfrmOpcje::cbSLO_UwagaOdUczacego, "cbSLO_UwagaOdUczacego",
     &TfrmOpcje::sbSLO_UwagaOdUczacegoD, "sbSLO_UwagaOdUczacegoD", &TfrmOpcje::sbSLO_UwagaOdUczacegoU,
     "sbSLO_UwagaOdUczacegoU", "Uzasadnienie oceny niedostatecznej", &ProgramOptions::SLO_UwagaOdUczacego, true},
    {"Uzasadnienie oceny wzorowej:", &TfrmOpcje::cbSLO_UzasadnienieOcenyWzorowej, "cbSLO_UzasadnienieOcenyWzorowej",
     &TfrmOpcje::cbSLO_UzasadnienieOcenyWzorowejD, "cbSLO_UzasadnienieOcenyWzorowejD",
     &TfrmOpcje::cbSLO_UzasadnienieOcenyWzorowejU, "cbSLO_UzasadnienieOcenyWzorowejU", "Uzasadnienie oceny wzorowej",
     &ProgramOptions::SLO_UzasadnienieOcenyWzorowej, true},
    {"Uzasadnienie oceny nieodpowiedniej:", &TfrmOpcje::cbSLO_UzasadnienieOcenyNieodpowiedniej,
     "cbSLO_UzasadnienieOcenyNieodpowiedniej", &TfrmOpcje::cbSLO_UzasadnienieOcenyNieodpowiedniejD,
     "cbSLO_UzasadnienieOcenyNieodpowiedniejD", &TfrmOpcje::cbSLO_UzasadnienieOcenyNieodpowiedniejU,
     "cbSLO_UzasadnienieOcenyNieodpowiedniejU", "Uzasadnienie oceny nieodpowiedniej",
     &ProgramOptions::SLO_UzasadnienieOcenyNieodpowiedniej, true},
    {"Uzasadnienie oceny nagannej:", &TfrmOpcje::cbSLO_UzasadnienieOcenyNagannej, "cbSLO_UzasadnienieOcenyNagannej",
     &TfrmOpcje::sbSLO_UzasadnienieOcenyNegatywnejD, "sbSLO_UzasadnienieOcenyNegatywnejD",
     &TfrmOpcje::sbSLO_UzasadnienieOcenyNegatywnejU, "sbSLO_UzasadnienieOcenyNegatywnejU",
     "Uzasadnienie oceny nagannej", &ProgramOptions::SLO_UzasadnienieOcenyNegatywnej, false},
};

// Each length serves both as the digit mask of its field and as the limit for fitToField; using
// the constant in both places keeps a loaded value within its mask.
constexpr int kSzerKolLength = 3;
constexpr int kUczniowNajLGLength = 2;

template <typename W>
W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* fieldLabel(const QString& text, QWidget* buddy) {
    // Created without a parent; the layout it is added to gives it one.
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QToolButton* smallFlatButton(const QString& text, const QString& hint) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    // Never takes the focus, so it acts on the box that holds it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(22, 22);
    return b;
}

QStringList itemsOf(const QComboBox* box) {
    QStringList items;
    // The list keeps the box's order, so an index worked out on it is also an index into the box.
    // AddToDictionary relies on this.
    items.reserve(box->count());
    for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
    return items;
}

// No item picked, nothing typed.
void emptyBox(QComboBox* box) {
    // The items stay; only the choice and the text go. Signals are blocked so that emptying the
    // box does not look like a choice made by the user.
    const QSignalBlocker block(box);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

// A value longer than its field is shown cut to the field: a number that has
// more digits than the field holds shows as the field's largest number (the
// nearest value it can show), any other text keeps its first characters.
QString fitToField(const QString& value, int length) {
    // With a length of 3, "1200" becomes "999" and "abcd" becomes "abc"; "45" and an empty text
    // come back unchanged.
    if (value.size() <= length) return value;
    bool digits = true;
    for (QChar c : value) digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return digits ? QString(length, QLatin1Char('9')) : value.left(length);
}

// A separator the spreadsheet file cannot use: one that stands inside its
// fields (a digit, a letter, the comma of the averages), a blank, which reads
// back as ";", or the quote that encloses a field.
bool isRefusedSeparator(const QString& text) {
    // An empty text never enters the loop, so it is not refused.
    for (const QChar c : text)
        if (c.isDigit() || c.isLetter() || c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('"')) return true;
    return false;
}

} // namespace

int OptionFromColour(const QColor& colour) {
    // The inverse of ColourFromOption, red in the lowest byte: red 255, green 128, blue 0 gives
    // 255 + 128 * 256 = 33023. The conversion comes first because a QColor may be held in another
    // model, such as HSV. Alpha is dropped.
    const QColor c = colour.toRgb();
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// --- TColourPanel -------------------------------------------------------------

TColourPanel::TColourPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the palette's Window colour, and the panel would show
    // no colour of its own.
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setColourOption(0);
}

void TColourPanel::setColourOption(int bgr) {
    // The number is kept as given and colour() is worked out from it, so the option does not have
    // to be rebuilt from the palette.
    m_option = bgr;
    QPalette p = palette();
    p.setColor(QPalette::Window, ColourFromOption(bgr));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

QColor TColourPanel::colour() const { return ColourFromOption(m_option); }

void TColourPanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the panel before the release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

// --- TfrmOpcje ----------------------------------------------------------------

TfrmOpcje::TfrmOpcje(QWidget* parent, bool readFile) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOpcje"));
    setWindowTitle(QStringLiteral("Opcje"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    // The build methods create the controls that the connections further down use, so they have to
    // run before those.
    buildTitleBand();
    main->addWidget(PanelTitle);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    main->addWidget(rule);

    ScrollBox1 = named(new QScrollArea, "ScrollBox1");
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // No horizontal bar is needed: fixSize makes the window wide enough for the content and the
    // vertical bar together, as far as the screen allows.
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setWidgetResizable(true);
    // A click on a "+" button that reaches the scroll area must not take
    // the focus away from the dictionary box.
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBox1Content"));
    auto* groups = new QVBoxLayout(content);
    groups->setContentsMargins(10, 8, 10, 8);
    groups->setSpacing(8);
    groups->addWidget(buildGramatyka());
    groups->addWidget(buildSlowniki());
    groups->addWidget(buildDrukowanie());
    groups->addWidget(buildStart());
    groups->addStretch(1);
    ScrollBox1->setWidget(content);
    main->addWidget(ScrollBox1, 1);

    auto* buttonRule = new QFrame;
    buttonRule->setFrameShape(QFrame::HLine);
    buttonRule->setFrameShadow(QFrame::Sunken);
    main->addWidget(buttonRule);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 10);
    buttons->addStretch(1);
    btnOK = named(new QPushButton(QStringLiteral("OK")), "btnOK");
    btnCancel = named(new QPushButton(QStringLiteral("Anuluj")), "btnCancel");
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    // Not default buttons: Enter closes nothing; in a dictionary box it adds the text.
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    main->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TfrmOpcje::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pSTART_KolorPEdycyja, &TColourPanel::clicked, this, &TfrmOpcje::pSTART_KolorPEdycyjaClick);

    // Comes after the last widget is in place, since the size is taken from the layouts' hints.
    fixSize(content);

    // FormCreate: the path is fixed for the run; the file fills the controls.
    m_optionsFilePath = ::OptionsFilePath();
    // Without readFile the controls show the options already in memory and the file is not touched
    // here. FormShow reads it in either case when the window is shown.
    if (readFile)
        LoadOptions();
    else
        showOptions(Options());
}

QString TfrmOpcje::ReadFailureText(const FileResult& read) {
    // Both values go into one arg() call, which replaces them in a single pass: a path that itself
    // contains "%2" is not filled in by mistake, as it could be with two chained calls.
    return QStringLiteral("Nie można odczytać pliku opcji:\n%1\n\n%2").arg(read.path, read.error);
}

void TfrmOpcje::buildTitleBand() {
    const TitleBand band =
        MakeTitleBand(new QFrame, {"PanelTitle", "LabelTitle", "LabelTitleHint", "ImageTitle"},
                      QStringLiteral("Opcje programu"), QStringLiteral("Dostosuj program do własnych potrzeb."),
                      QStyle::SP_FileDialogDetailedView, 32);
    PanelTitle = band.panel;
    LabelTitle = band.title;
    LabelTitleHint = band.hint;
    ImageTitle = band.image;
    PanelTitle->setLayout(TitleBandRow(band, QMargins(14, 8, 14, 8), 2));
}

QGroupBox* TfrmOpcje::buildGramatyka() {
    GroupBoxGramatyka = named(new TKeptGroupBox(QStringLiteral("Gramatyka")), "GroupBoxGramatyka");
    cbGRAM_NazwiskoImionaDL =
        named(new QCheckBox(QStringLiteral("Nazwisko i imię pisz Wielką Literą")), "cbGRAM_NazwiskoImionaDL");
    auto* l = new QVBoxLayout(GroupBoxGramatyka);
    l->addWidget(cbGRAM_NazwiskoImionaDL);
    return GroupBoxGramatyka;
}

QGroupBox* TfrmOpcje::buildSlowniki() {
    GroupBoxSlowniki = named(new TKeptGroupBox(QStringLiteral("Słowniki")), "GroupBoxSlowniki");
    auto* grid = new QGridLayout(GroupBoxSlowniki);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int row = 0;
    for (const RowSpec& entry : kRows) {
        auto* box = named(new TCompletingComboBox, entry.boxName);
        // A plain list: no completion, no insertion by the box itself, an item
        // current only when picked from the list, and a width that does not
        // follow the longest item.
        box->setTextCompletion(false);
        box->setCurrentOnlyFromList(true);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(30);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The filter gives the dialog the key presses before the box gets them, which is how Enter
        // adds the text.
        box->installEventFilter(this);
        QToolButton* add = named(smallFlatButton(QStringLiteral("+"), QStringLiteral("Dodaj do listy.")), entry.addName);
        QToolButton* remove =
            named(smallFlatButton(QStringLiteral("-"), QStringLiteral("Usuń z listy.")), entry.removeName);
        // Stores the three widgets in the dialog members this entry names, so other code can use
        // them directly.
        this->*entry.box = box;
        this->*entry.add = add;
        this->*entry.remove = remove;
        // All the "+" buttons share one slot and all the "-" buttons another. The slots are not
        // told which row was clicked; they look for the dictionary box with the focus, which a
        // click on these buttons does not take away.
        connect(add, &QToolButton::clicked, this, &TfrmOpcje::sbSLO_ImieDClick);
        connect(remove, &QToolButton::clicked, this, &TfrmOpcje::sbSLO_ImieUClick);

        grid->addWidget(fieldLabel(QString::fromUtf8(entry.label), box), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(add, row, 2);
        grid->addWidget(remove, row, 3);
        // rowOf returns addresses inside m_rows, so the list must not grow while such a pointer is
        // in use; it is filled here, during construction.
        m_rows.append({box, entry.field, QString::fromUtf8(entry.questionName), entry.sorted});
        ++row;
    }
    cbSLO_AutoUzup =
        named(new QCheckBox(QStringLiteral("Automatycznie uzupełniaj dane przy wprowadzaniu")), "cbSLO_AutoUzup");
    // After the loop, row is one past the last dictionary: nine entries take rows 0 to 8, and the
    // check box spans the four columns of row 9.
    grid->addWidget(cbSLO_AutoUzup, row, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    return GroupBoxSlowniki;
}

QGroupBox* TfrmOpcje::buildDrukowanie() {
    GroupBoxDrukowanie = named(new TKeptGroupBox(QStringLiteral("Drukowanie karteczek")), "GroupBoxDrukowanie");
    eDRUK_Miejscowosc = named(new QLineEdit, "eDRUK_Miejscowosc");
    RestrictToWin1250(eDRUK_Miejscowosc);
    cbDRUK_DrukujPodglad =
        named(new QCheckBox(QStringLiteral("Przed wydrukiem wyświetl podgląd")), "cbDRUK_DrukujPodglad");
    cbDRUK_DrukujTekstFrekwencja =
        named(new QCheckBox(QStringLiteral("Drukuj tekst \"Frekwencja\"")), "cbDRUK_DrukujTekstFrekwencja");
    cbDRUK_DrukujTekstUwaga = named(new QCheckBox(QStringLiteral("Drukuj tekst \"Uwaga/i\"")), "cbDRUK_DrukujTekstUwaga");
    cbDRUK_DrukujNazwiskoImieWychowawcy = named(new QCheckBox(QStringLiteral("Drukuj nazwisko i imię wychowawcy")),
                                                "cbDRUK_DrukujNazwiskoImieWychowawcy");
    auto* grid = new QGridLayout(GroupBoxDrukowanie);
    grid->setVerticalSpacing(4);
    grid->addWidget(fieldLabel(QStringLiteral("Nazwa szkoły lub/i miejscowość:"), eDRUK_Miejscowosc), 0, 0);
    grid->addWidget(eDRUK_Miejscowosc, 0, 1);
    grid->addWidget(cbDRUK_DrukujPodglad, 1, 0, 1, 2);
    grid->addWidget(cbDRUK_DrukujTekstFrekwencja, 2, 0, 1, 2);
    grid->addWidget(cbDRUK_DrukujTekstUwaga, 3, 0, 1, 2);
    grid->addWidget(cbDRUK_DrukujNazwiskoImieWychowawcy, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return GroupBoxDrukowanie;
}

QGroupBox* TfrmOpcje::buildStart() {
    GroupBoxStart = named(new TKeptGroupBox(QStringLiteral("Opcje startowe")), "GroupBoxStart");

    pSTART_KolorPEdycyja = named(new TColourPanel, "pSTART_KolorPEdycyja");
    pSTART_KolorPEdycyja->setText(QStringLiteral("Kolor pól edycyjnych"));
    pSTART_KolorPEdycyja->setMinimumSize(170, 26);

    // Masks of optional digits, as many as the field holds.
    meSTART_SzerKol = named(new QLineEdit, "meSTART_SzerKol");
    SetDigitMask(meSTART_SzerKol, kSzerKolLength);
    meSTART_UczniowNajLG = named(new QLineEdit, "meSTART_UczniowNajLG");
    SetDigitMask(meSTART_UczniowNajLG, kUczniowNajLGLength);
    for (QLineEdit* e : {meSTART_SzerKol, meSTART_UczniowNajLG}) e->setFixedWidth(60);

    cbSTART_SeparatorTekstu = named(new QComboBox, "cbSTART_SeparatorTekstu");
    cbSTART_SeparatorTekstu->setEditable(true);
    cbSTART_SeparatorTekstu->setInsertPolicy(QComboBox::NoInsert);
    cbSTART_SeparatorTekstu->setCompleter(nullptr);
    // The line edit exists only once the box is editable, so setEditable must come first.
    cbSTART_SeparatorTekstu->lineEdit()->setMaxLength(1);
    RestrictToWin1250(cbSTART_SeparatorTekstu);
    cbSTART_SeparatorTekstu->setFixedWidth(60);

    cbSTART_WyswietlOknoWprPrzedmUczniow =
        named(new QCheckBox(QStringLiteral("Jeżeli arkusz jest pusty to wyświetl okno \"Wprowadź przedmioty i uczniów\"")),
              "cbSTART_WyswietlOknoWprPrzedmUczniow");
    cbSTART_WyswietlOknoWprPrzedmUczniow->setToolTip(
        QStringLiteral("Jeżeli arkusz \"Zestawienie ocen\" jest pusty to wyświetl okno \"Wprowadź przedmioty i uczniów\""));

    auto* grid = new QGridLayout(GroupBoxStart);
    grid->setVerticalSpacing(4);
    auto* colourLabel = new QLabel(QStringLiteral("Oznacz aktywne pole edycyjne kolorem:"));
    grid->addWidget(colourLabel, 0, 0);
    grid->addWidget(pSTART_KolorPEdycyja, 0, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel(QStringLiteral("Szerokość kolumny \"Nazwisko i Imię\":"), meSTART_SzerKol), 1, 0);
    grid->addWidget(meSTART_SzerKol, 1, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel(QStringLiteral("Ilu wyświetlić uczniów najlepszych i najgorszych:"), meSTART_UczniowNajLG),
                    2, 0);
    grid->addWidget(meSTART_UczniowNajLG, 2, 1, Qt::AlignLeft);
    grid->addWidget(fieldLabel(QStringLiteral("Separator tekstu:"), cbSTART_SeparatorTekstu), 3, 0);
    grid->addWidget(cbSTART_SeparatorTekstu, 3, 1, Qt::AlignLeft);
    grid->addWidget(cbSTART_WyswietlOknoWprPrzedmUczniow, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    return GroupBoxStart;
}

// A fixed size that shows every group without scrolling when the screen is
// tall enough; on a smaller screen the area scrolls.
void TfrmOpcje::fixSize(QWidget* content) {
    const QSize inner = content->sizeHint();
    // The bar's width is added even when no bar will show; otherwise, on a low screen, the bar
    // would cover the right edge of the groups.
    const int scrollBar = ScrollBox1->verticalScrollBar()->sizeHint().width();
    // The height of all that lies outside the scroll area: title band, rules and buttons. With 130
    // for these, an inner size of 600 by 700 and a bar of 17, the window wants 617 by 830. On an
    // available area of 1024 by 768 it gets 617 by 708, and the content scrolls.
    const int chrome = sizeHint().height() - ScrollBox1->sizeHint().height();
    int width = inner.width() + scrollBar;
    int height = chrome + inner.height();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        width = std::min(width, avail.width() - 40);
        height = std::min(height, avail.height() - 60);
    }
    setFixedSize(width, height);
}

QList<TCompletingComboBox*> TfrmOpcje::dictionaryBoxes() const {
    QList<TCompletingComboBox*> boxes;
    for (const DictionaryRow& row : m_rows) boxes.append(row.box);
    return boxes;
}

const TfrmOpcje::DictionaryRow* TfrmOpcje::rowOf(const QComboBox* box) const {
    // Null means the box is not a dictionary; the methods that add and remove use this as their
    // guard.
    for (const DictionaryRow& row : m_rows)
        if (row.box == box) return &row;
    return nullptr;
}

TCompletingComboBox* TfrmOpcje::focusedDictionaryBox() const {
    // This is the focus within this window, kept even while another window is active. It may be
    // the box or the line edit inside it, hence the test for an ancestor.
    const QWidget* focus = focusWidget();
    if (!focus) return nullptr;
    for (const DictionaryRow& row : m_rows)
        if (row.box == focus || row.box->isAncestorOf(focus)) return row.box;
    return nullptr;
}

void TfrmOpcje::showOptions(const ProgramOptions& o) {
    cbGRAM_NazwiskoImionaDL->setChecked(o.GRAM_NazwiskoImionaDL);
    for (const DictionaryRow& row : m_rows) {
        // Blocked so that refilling raises no change signals from the box.
        const QSignalBlocker block(row.box);
        row.box->clear();
        row.box->addItems(o.*row.field);
        // Adding to the emptied box made its first item current; the box should start with nothing
        // picked.
        emptyBox(row.box);
    }
    cbSLO_AutoUzup->setChecked(o.SLO_AutoUzup);

    eDRUK_Miejscowosc->setText(o.DRUK_Miejscowosc);
    // A text longer than the field then shows its beginning, not its end.
    eDRUK_Miejscowosc->setCursorPosition(0);
    cbDRUK_DrukujPodglad->setChecked(o.DRUK_DrukujPodglad);
    cbDRUK_DrukujTekstFrekwencja->setChecked(o.DRUK_DrukujTekstFrekwencja);
    cbDRUK_DrukujTekstUwaga->setChecked(o.DRUK_DrukujTekstUwaga);
    cbDRUK_DrukujNazwiskoImieWychowawcy->setChecked(o.DRUK_DrukujNazwiskoImieWychowawcy);

    pSTART_KolorPEdycyja->setColourOption(o.START_KolorE);
    // Trimmed before it is cut, so blanks around a number do not count towards its length. The
    // separator below is cut to one character but not trimmed.
    meSTART_SzerKol->setText(fitToField(Trim(o.START_SzerKol), kSzerKolLength));
    meSTART_UczniowNajLG->setText(fitToField(Trim(o.START_UczniowNajLG), kUczniowNajLGLength));
    cbSTART_SeparatorTekstu->setEditText(fitToField(o.START_SeparatorTekstu, 1));
    cbSTART_WyswietlOknoWprPrzedmUczniow->setChecked(o.START_WyswietlOknoWprPrzedmUczniow);
}

ProgramOptions TfrmOpcje::ControlsOptions() const {
    // Starts from a default ProgramOptions, not from Options(): a new setting that is not copied
    // here would be saved with its default value.
    ProgramOptions o;
    o.GRAM_NazwiskoImionaDL = cbGRAM_NazwiskoImionaDL->isChecked();
    // Takes the items of the lists only. A text typed into a box but not added with "+" or Enter
    // is not saved.
    for (const DictionaryRow& row : m_rows) o.*row.field = itemsOf(row.box);
    o.SLO_AutoUzup = cbSLO_AutoUzup->isChecked();

    o.DRUK_Miejscowosc = eDRUK_Miejscowosc->text();
    o.DRUK_DrukujPodglad = cbDRUK_DrukujPodglad->isChecked();
    o.DRUK_DrukujTekstFrekwencja = cbDRUK_DrukujTekstFrekwencja->isChecked();
    o.DRUK_DrukujTekstUwaga = cbDRUK_DrukujTekstUwaga->isChecked();
    o.DRUK_DrukujNazwiskoImieWychowawcy = cbDRUK_DrukujNazwiskoImieWychowawcy->isChecked();

    o.START_KolorE = pSTART_KolorPEdycyja->colourOption();
    // The numbers as typed: a value below the minimum is written as it is.
    o.START_SzerKol = meSTART_SzerKol->text();
    o.START_UczniowNajLG = meSTART_UczniowNajLG->text();
    o.START_SeparatorTekstu = cbSTART_SeparatorTekstu->currentText();
    o.START_WyswietlOknoWprPrzedmUczniow = cbSTART_WyswietlOknoWprPrzedmUczniow->isChecked();
    return o;
}

bool TfrmOpcje::LoadOptions() {
    const FileResult r = ::LoadOptions(Options(), m_optionsFilePath);
    if (!r.ok) ShowMessageBox(MessageError, QString(), ReadFailureText(r));
    // Runs after a failure too, so the controls then match whatever Options() holds.
    showOptions(Options());
    return r.ok;
}

bool TfrmOpcje::SaveOptions() {
    // Writes what the controls show and leaves Options() as it was; the reading at closing brings
    // that up to date.
    const FileResult r = ::SaveOptions(ControlsOptions(), m_optionsFilePath);
    if (!r.ok)
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Nie można zapisać pliku opcji:\n%1\n\n%2").arg(r.path, r.error));
    return r.ok;
}

bool TfrmOpcje::ContainsText(QComboBox* box) const { return ::ContainsText(itemsOf(box), box->currentText()); }

void TfrmOpcje::AddToDictionary(QComboBox* box) {
    const DictionaryRow* row = rowOf(box);
    if (!row) return;
    // A blank text adds nothing and stays in the box, which only gets the focus.
    const QString text = Trim(box->currentText());
    if (!text.isEmpty()) {
        const qsizetype at = DictionaryInsertIndex(itemsOf(box), text, row->sorted);
        // A text already in the list gives -1 and is not inserted, yet the box is emptied just as
        // after a real insertion. In an unsorted list of 3 items a new one goes to index 3, the
        // end.
        if (at >= 0) {
            const QSignalBlocker block(box);
            box->insertItem(int(at), text);
        }
        emptyBox(box);
    }
    box->setFocus(Qt::OtherFocusReason);
}

void TfrmOpcje::RemoveFromDictionary(QComboBox* box) {
    if (!rowOf(box)) return;
    if (!IsBlankText(box->currentText())) {
        // Typing leaves no item current in these boxes, so a typed text equal to an item gives -1
        // and removes nothing; the item has to be picked from the list. The box is emptied in
        // either case.
        const int picked = box->currentIndex();
        if (picked >= 0) {
            const QSignalBlocker block(box);
            box->removeItem(picked);
        }
    }
    emptyBox(box);
    box->setFocus(Qt::OtherFocusReason);
}

void TfrmOpcje::sbSLO_ImieDClick() {
    // Serves every dictionary row, not just the first, and does nothing when the focus is
    // elsewhere.
    if (TCompletingComboBox* box = focusedDictionaryBox()) AddToDictionary(box);
}

void TfrmOpcje::sbSLO_ImieUClick() {
    // Looked up before the question is shown, so the answer applies to the box that had the focus
    // at the click.
    TCompletingComboBox* box = focusedDictionaryBox();
    if (!box) return;
    const QString question =
        UpperCase(rowOf(box)->questionName) + QStringLiteral("\n\nCzy usunąć wybrany element z listy?");
    if (!AskYesNo(QStringLiteral("Pytanie"), question)) return;
    RemoveFromDictionary(box);
}

bool TfrmOpcje::cbSLO_ImieKeyDown(TCompletingComboBox* box, int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // Any other box keeps its own handling of Enter.
    if (!rowOf(box)) return false;
    sbSLO_ImieDClick();
    return true;
}

void TfrmOpcje::pSTART_KolorPEdycyjaClick() {
    // The dialog opens with the colour last confirmed in it, not the panel's.
    const QColor chosen = Platform::instance().pickColor(this, m_colorDialogColour);
    // An invalid colour means that nothing was chosen; the panel and the remembered colour both
    // stay.
    if (!chosen.isValid()) return;
    m_colorDialogColour = chosen;
    // Changes the panel only. The colour reaches the options file with OK.
    pSTART_KolorPEdycyja->setColourOption(OptionFromColour(chosen));
}

void TfrmOpcje::FormShow() {
    Accepted = false;
    {
        // Refilling the list also wipes the text, so it has to come before LoadOptions, which puts
        // the stored separator into the field.
        const QSignalBlocker block(cbSTART_SeparatorTekstu);
        cbSTART_SeparatorTekstu->clear();
        cbSTART_SeparatorTekstu->addItems({QStringLiteral(";"), QStringLiteral("#")});
        cbSTART_SeparatorTekstu->setCurrentIndex(-1);
        cbSTART_SeparatorTekstu->clearEditText();
    }
    LoadOptions();
    ScrollBox1->verticalScrollBar()->setValue(0);
    cbGRAM_NazwiskoImionaDL->setFocus(Qt::OtherFocusReason);
}

void TfrmOpcje::btnOKClick() {
    // Checked before anything is written, so a refused separator leaves the file unchanged and the
    // window open, with the text selected for retyping.
    if (isRefusedSeparator(cbSTART_SeparatorTekstu->currentText())) {
        ShowMessageBox(MessageWarning, QString(),
                       QStringLiteral("Nie można użyć tego separatora tekstu.\n\nSeparatorem nie może być cyfra, "
                                      "litera, spacja, przecinek ani cudzysłów."));
        cbSTART_SeparatorTekstu->setFocus(Qt::OtherFocusReason);
        cbSTART_SeparatorTekstu->lineEdit()->selectAll();
        return;
    }
    if (!SaveOptions()) return; // stays open with the user's values
    // Set before accept(), which passes through done() and so reads the saved file back before it
    // returns.
    Accepted = true;
    accept();
}

// After OK this loads the values just saved; after Cancel it brings back those of the file and
// discards the edits in the controls.
void TfrmOpcje::FormClose() { LoadOptions(); }

void TfrmOpcje::done(int result) {
    // Both accept() and reject() end here. The base class hides the window and sends its signals
    // first, so a slot on accepted() or finished() runs before Options() is reloaded; code that
    // needs the new values should wait until exec() returns.
    QDialog::done(result);
    FormClose();
}

void TfrmOpcje::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored. Running FormShow then would read the file again and lose the user's edits.
    if (!event->spontaneous()) {
        if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
        FormShow();
    }
    QDialog::showEvent(event);
}

bool TfrmOpcje::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // Null for a watched object of another type, whose keys then go on to the base class.
        auto* box = qobject_cast<TCompletingComboBox*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter counts whatever modifier keys are held.
        if (box && cbSLO_ImieKeyDown(box, key->key())) return true;
    }
    return QDialog::eventFilter(watched, event);
}
