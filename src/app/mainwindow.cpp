#include "app/mainwindow.h"

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/codec.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "options/programoptions.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetview.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMinWidth = 623;
constexpr int kMinHeight = 322;
constexpr int kInfoPanelHeight = 60;

QAction* addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

QMenu* addSubmenu(QWidget* owner, const char* name, const QString& caption) {
    auto* m = new QMenu(caption, owner);
    m->setObjectName(QLatin1String(name));
    return m;
}
} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    SetMessageParent(this);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Zestawienie ocen"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Liczba ocen"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Zestawienie wyników klasyfikacji"));
    setCentralWidget(PageControl1);

    buildSheetTab();
    buildMenus();

    // The options are read before the window is first shown.
    const FileResult options = LoadOptions();
    if (!options.ok)
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Nie można odczytać pliku opcji:\n%1\n\n%2").arg(options.path, options.error));

    setMinimumSize(kMinWidth, kMinHeight);
    setWindowTitle(MainCaption());
    QGuiApplication::setApplicationDisplayName(QString());

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_startedUp) PageControl1Change();
    });
}

TForm1::~TForm1() {
    // The grids read m_sheet: they go before it does.
    delete takeCentralWidget();
}

QString TForm1::MainCaption() { return QStringLiteral("Mirawen - zestawienie wyników klasyfikacji"); }

QString TForm1::ProgramDir() const { return ProgramDirPath(); }

QString TForm1::ConferencePathFor(const QString& sheetPath) {
    const QString path = Trim(sheetPath);
    if (path.isEmpty()) return QString();
    // Drop the last four characters of the file name, never of the folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    return folder + name.left(std::max<qsizetype>(0, name.size() - 4)) + QStringLiteral(".mrw");
}

void TForm1::buildSheetTab() {
    auto* layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelInf = new QFrame(TabSheet1);
    PanelInf->setObjectName(QStringLiteral("PanelInf"));
    PanelInf->setFrameShape(QFrame::NoFrame);
    PanelInf->setFixedHeight(kInfoPanelHeight);
    QFont infoFont = PanelInf->font();
    infoFont.setPixelSize(20);
    LabelInf1_1 = new QLabel(PanelInf);
    LabelInf1_1->setObjectName(QStringLiteral("LabelInf1_1"));
    LabelInf1_1->setFont(infoFont);
    LabelInf1_1->setGeometry(8, 2, 600, 28);
    LabelInf1_2 = new QLabel(PanelInf);
    LabelInf1_2->setObjectName(QStringLiteral("LabelInf1_2"));
    LabelInf1_2->setFont(infoFont);
    LabelInf1_2->setGeometry(8, 30, 600, 28);

    PanelOceny = new QFrame(PanelInf);
    PanelOceny->setObjectName(QStringLiteral("PanelOceny"));
    PanelOceny->setFrameShape(QFrame::Panel);
    PanelOceny->setFrameShadow(QFrame::Sunken);
    PanelOceny->setFixedSize(236, 36);
    static const char* captions[10] = {"", "1", "2", "3", "4", "5", "6", "N", "Z", "K"};
    for (int i = 1; i <= 9; ++i) {
        auto* b = new QToolButton(PanelOceny);
        b->setObjectName(QStringLiteral("SpeedButton%1").arg(i));
        b->setText(QLatin1String(captions[i]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setToolTipDuration(10000);
        b->setGeometry(4 + (i - 1) * 25 + (i - 1), 5, 25, 25);
        SpeedButton[i] = b;
    }

    StringGrid1 = new CellGrid(&m_sheet, TabSheet1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    layout->addWidget(PanelInf);
    layout->addWidget(StringGrid1, 1);

    connect(StringGrid1, &CellGrid::cellClicked, this, &TForm1::StringGrid1Click);
    connect(StringGrid1, &CellGrid::keyPressed, this, &TForm1::StringGrid1KeyPress);
    connect(StringGrid1, &CellGrid::keyDown, this, &TForm1::StringGrid1KeyDown);
}

void TForm1::buildMenus() {
    menuStack = new QStackedWidget(this);
    menuStack->setObjectName(QStringLiteral("MenuBars"));
    auto makeBar = [this](const char* name) {
        auto* bar = new QMenuBar(menuStack);
        bar->setObjectName(QLatin1String(name));
        bar->setNativeMenuBar(false);
        menuStack->addWidget(bar);
        return bar;
    };
    MainMenu1 = makeBar("MainMenu1");
    MainMenu2 = makeBar("MainMenu2");
    MainMenu3 = makeBar("MainMenu3");

    // Grade sheet menu.
    mm1_ZestawienieOcen = addSubmenu(MainMenu1, "mm1_ZestawienieOcen", QStringLiteral("&Zestawienie ocen"));
    MainMenu1->addMenu(mm1_ZestawienieOcen);
    QMenu* m = mm1_ZestawienieOcen;
    mm1_ZestawienieOcenOtworz = addItem(m, "mm1_ZestawienieOcenOtworz", QStringLiteral("&Otwórz..."));
    m->addSeparator();
    mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow = addItem(m, "mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow",
                                                           QStringLiteral("Wprowa&dź przedmioty i uczniów..."));
    mm1_ZestawienieOcenImportuj = addItem(m, "mm1_ZestawienieOcenImportuj",
                                          QStringLiteral("&Importuj przedmioty i uczniów z poprzedniego pliku..."));
    mm1_ZestawienieOcenUczen = addSubmenu(m, "mm1_ZestawienieOcenUczen", QStringLiteral("&Uczeń"));
    m->addMenu(mm1_ZestawienieOcenUczen);
    mm1_ZestawienieOcenUczenDodaj = addItem(mm1_ZestawienieOcenUczen, "mm1_ZestawienieOcenUczenDodaj", QStringLiteral("&Dodaj..."));
    mm1_ZestawienieOcenUczenPopraw = addItem(mm1_ZestawienieOcenUczen, "mm1_ZestawienieOcenUczenPopraw", QStringLiteral("&Popraw..."));
    mm1_ZestawienieOcenUczenWstaw = addItem(mm1_ZestawienieOcenUczen, "mm1_ZestawienieOcenUczenWstaw", QStringLiteral("&Wstaw..."));
    mm1_ZestawienieOcenUczen->addSeparator();
    mm1_ZestawienieOcenUczenUsun = addItem(mm1_ZestawienieOcenUczen, "mm1_ZestawienieOcenUczenUsun", QStringLiteral("&Usuń..."));
    mm1_ZestawienieOcenPrzedmioty = addSubmenu(m, "mm1_ZestawienieOcenPrzedmioty", QStringLiteral("&Przedmioty"));
    m->addMenu(mm1_ZestawienieOcenPrzedmioty);
    QMenu* p = mm1_ZestawienieOcenPrzedmioty;
    mm1_ZestawienieOcenPrzedmiotyDodaj = addItem(p, "mm1_ZestawienieOcenPrzedmiotyDodaj", QStringLiteral("&Dodaj..."));
    mm1_ZestawienieOcenPrzedmiotyPopraw = addItem(p, "mm1_ZestawienieOcenPrzedmiotyPopraw", QStringLiteral("&Popraw..."));
    mm1_ZestawienieOcenPrzedmiotyWstaw = addItem(p, "mm1_ZestawienieOcenPrzedmiotyWstaw", QStringLiteral("&Wstaw..."));
    p->addSeparator();
    mm1_ZestawienieOcenPrzedmiotyUsun = addItem(p, "mm1_ZestawienieOcenPrzedmiotyUsun", QStringLiteral("&Usuń..."));
    m->addSeparator();
    mm1_ZestawienieOcenOpcje = addItem(m, "mm1_ZestawienieOcenOpcje", QStringLiteral("Opcj&e..."));
    m->addSeparator();
    mm1_ZestawienieOcenWyjscie = addItem(m, "mm1_ZestawienieOcenWyjscie", QStringLiteral("&Wyjście..."));

    // Grade counts menu.
    mm2_LiczbaGodzin = addSubmenu(MainMenu2, "mm2_LiczbaGodzin", QStringLiteral("&Liczba godzin"));
    MainMenu2->addMenu(mm2_LiczbaGodzin);
    mm2_LiczbaGodzinOtworz = addItem(mm2_LiczbaGodzin, "mm2_LiczbaGodzinOtworz", QStringLiteral("&Otwórz..."));
    mm2_LiczbaGodzin->addSeparator();
    mm2_LiczbaGodzinOpcje = addItem(mm2_LiczbaGodzin, "mm2_LiczbaGodzinOpcje", QStringLiteral("Opcj&e..."));
    mm2_LiczbaGodzin->addSeparator();
    mm2_LiczbaGodzinWyjscie = addItem(mm2_LiczbaGodzin, "mm2_LiczbaGodzinWyjscie", QStringLiteral("&Wyjście..."));

    // Conference form menu.
    mm3_zwk = addSubmenu(MainMenu3, "mm3_zwk", QStringLiteral("&Zestawienie wyników klasyfikacji"));
    MainMenu3->addMenu(mm3_zwk);
    mm3_zwkOtworz = addItem(mm3_zwk, "mm3_zwkOtworz", QStringLiteral("&Otwórz..."));
    mm3_zwk->addSeparator();
    mm3_zwkEksportujDaneDoHTML = addItem(mm3_zwk, "mm3_zwkEksportujDaneDoHTML", QStringLiteral("Eksportuj dane do &HTML"));
    mm3_zwkEksportujDoPlikuTekstowego =
        addItem(mm3_zwk, "mm3_zwkEksportujDoPlikuTekstowego", QStringLiteral("Eksportuj do pliku &tekstowego..."));
    mm3_zwkEksportujDoMSExcel =
        addItem(mm3_zwk, "mm3_zwkEksportujDoMSExcel", QStringLiteral("Eksportuj zestawienie ocen do &MS Excel"));
    mm3_zwk->addSeparator();
    mm3_zwkDrukowanieKarteczek = addItem(mm3_zwk, "mm3_zwkDrukowanieKarteczek", QStringLiteral("&Drukowanie karteczek..."));
    mm3_zwk->addSeparator();
    mm3_zwkOpcje = addItem(mm3_zwk, "mm3_zwkOpcje", QStringLiteral("Opcj&e..."));
    mm3_zwk->addSeparator();
    mm3_zwkWyjscie = addItem(mm3_zwk, "mm3_zwkWyjscie", QStringLiteral("&Wyjście..."));

    setMenuWidget(menuStack);
    menuStack->setCurrentWidget(MainMenu1);

    for (QAction* a : {mm1_ZestawienieOcenOtworz, mm2_LiczbaGodzinOtworz, mm3_zwkOtworz})
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenOtworzClick);
    for (QAction* a : {mm1_ZestawienieOcenOpcje, mm2_LiczbaGodzinOpcje, mm3_zwkOpcje})
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenOpcjeClick);
    for (QAction* a : {mm1_ZestawienieOcenWyjscie, mm2_LiczbaGodzinWyjscie, mm3_zwkWyjscie})
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenWyjscieClick);
    connect(mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow, &QAction::triggered, this,
            &TForm1::mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick);
    connect(mm1_ZestawienieOcenImportuj, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenImportujClick);
    connect(mm1_ZestawienieOcenUczenDodaj, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenUczenDodajClick);
    connect(mm1_ZestawienieOcenUczenPopraw, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenUczenPoprawClick);
    connect(mm1_ZestawienieOcenUczenWstaw, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenUczenWstawClick);
    connect(mm1_ZestawienieOcenUczenUsun, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenUczenUsunClick);
    connect(mm1_ZestawienieOcenPrzedmiotyDodaj, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenPrzedmiotyDodajClick);
    connect(mm1_ZestawienieOcenPrzedmiotyPopraw, &QAction::triggered, this,
            &TForm1::mm1_ZestawienieOcenPrzedmiotyPoprawClick);
    connect(mm1_ZestawienieOcenPrzedmiotyWstaw, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenPrzedmiotyWstawClick);
    connect(mm1_ZestawienieOcenPrzedmiotyUsun, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenPrzedmiotyUsunClick);
}

QMenuBar* TForm1::currentMenu() const { return qobject_cast<QMenuBar*>(menuStack->currentWidget()); }

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Start-up runs once the window is on screen, behind its file dialog.
        QTimer::singleShot(0, this, &TForm1::FormShow);
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize() {
    if (!PanelInf || !PanelOceny) return;
    PanelOceny->move(PanelInf->width() - PanelOceny->width() - 25, PanelInf->height() - PanelOceny->height() - 5);
}

void TForm1::FormShow() {
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    if (QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        setGeometry(QRect(g.left() + 2, g.top() + 2, std::max(kMinWidth, g.width() - 4), std::max(kMinHeight, g.height() - 88)));
    }
    PageControl1->blockSignals(true);
    PageControl1->setCurrentIndex(0);
    PageControl1->blockSignals(false);

    m_sheet.ClearCells();
    m_sheet.ResetTable(4, SheetLayout::RowHeight);
    m_sheet.EnsureSpareRow();
    m_sheet.setCurrent(SheetLayout::NameCol, 1);
    StringGrid1->sync();
    PageControl1->setTabVisible(2, false);

    FileDialogRequest request;
    request.directory = ProgramDir();
    request.fileName = SchoolYearText() + LowerCase(Trim(QStringLiteral("_SymbolKlasy")));
    request.filter = QStringLiteral("Plik tekstowy (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    request.mayCreate = true;
    const QString chosen = Trim(Platform::instance().openFileName(this, request));
    if (chosen.isEmpty() || !openSheetFile(chosen)) {
        endProgram();
        return;
    }
    m_startedUp = true;
    SaveSheet();
    PageControl1Change();
}

bool TForm1::openSheetFile(const QString& path) {
    const ReadResult file = ReadWholeFile(path);
    if (file.exists && !file.ok) {
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Nie można odczytać pliku:\n%1\n\n%2").arg(path, file.error));
        return false;
    }
    const QString text = file.ok ? DecodeWin1250(file.data) : QString();
    if (!IsBlankText(text) && !HasSheetLine(text)) {
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Wybrany plik nie jest zestawieniem ocen:\n%1\n\nPlik pozostaje bez zmian, "
                                      "a program zostanie zamknięty.")
                           .arg(path));
        return false;
    }
    m_sheetPath = path;
    m_conferencePath = ConferencePathFor(path);
    LoadCellsFromText(m_sheet, text);
    m_sheet.RenumberRows();
    setWindowTitle(windowTitle() + QStringLiteral(" - [") + LowerCase(QFileInfo(path).fileName()) +
                   QStringLiteral("]"));
    if (Options().START_WyswietlOknoWprPrzedmUczniow) mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick();
    m_sheet.PadHeaders();
    return true;
}

bool TForm1::SaveSheet() {
    NormaliseSheet(m_sheet, Options().START_SzerKol);
    StringGrid1->sync();
    if (Trim(m_sheetPath).isEmpty()) return true;
    const FileResult r = SaveCells(m_sheet, m_sheetPath);
    if (!r.ok) {
        ShowMessageBox(MessageWarning, QString(),
                       QStringLiteral("Nie można zapisać zestawienia ocen do pliku:\n%1\n\n%2\n\n"
                                      "Oceny pozostają w programie; zapis zostanie powtórzony przy następnej okazji.")
                           .arg(r.path, r.error));
    }
    return r.ok;
}

void TForm1::SaveAll() {
    SaveSheet();
    // The conference form is brought up to date and written here once it exists.
}

void TForm1::PageControl1Change() {
    SaveSheet();
    QWidget* page = PageControl1->currentWidget();
    if (page == TabSheet1) {
        menuStack->setCurrentWidget(MainMenu1);
        PageControl1->setTabVisible(2, false);
        RefreshSheetState();
        StringGrid1->setFocus();
    } else if (page == TabSheet2) {
        menuStack->setCurrentWidget(MainMenu2);
        if (!m_sheet.isCellBlank(SheetLayout::NameCol, 1) && !m_sheet.isCellBlank(SheetLayout::FirstSubjectCol, 1))
            PageControl1->setTabVisible(2, true);
        // RefreshGradeCounts comes with the grade counts tab.
    } else if (page == TabSheet3) {
        menuStack->setCurrentWidget(MainMenu3);
        // RefreshConferenceForm comes with the conference form.
    }
}

void TForm1::RefreshSheetState() { UpdateInfoPanel(); }

void TForm1::UpdateInfoPanel() {
    LabelInf1_1->clear();
    LabelInf1_2->clear();
    const int row = m_sheet.Row();
    const QString number = m_sheet.trimmedCell(SheetLayout::NumberCol, row);
    const QString name = m_sheet.trimmedCell(SheetLayout::NameCol, row);
    if (!number.isEmpty() && !name.isEmpty()) {
        LabelInf1_1->setText(number + QStringLiteral(") ") + name);
        LabelInf1_2->setText(FullSubjectName(m_sheet, m_sheet.Col()));
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_ending || FormCloseQuery()) {
        event->accept();
        if (!m_ending) {
            m_ending = true;
            emit terminateRequested();
        }
    } else {
        event->ignore();
    }
}

bool TForm1::FormCloseQuery() {
    if (AskQuestion(0, QString(), QStringLiteral("Czy chcesz wyjść z programu?")) != 1) return false;
    SaveAll();
    return true;
}

void TForm1::endProgram() {
    m_ending = true;
    close();
    emit terminateRequested();
}

void TForm1::mm1_ZestawienieOcenOtworzClick() {
    SaveAll();
    Platform::instance().startNewInstance();
    endProgram();
}

void TForm1::mm1_ZestawienieOcenOpcjeClick() {}

void TForm1::mm1_ZestawienieOcenWyjscieClick() { close(); }

void TForm1::mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick() {}
void TForm1::mm1_ZestawienieOcenImportujClick() {}
void TForm1::mm1_ZestawienieOcenUczenDodajClick() {}
void TForm1::mm1_ZestawienieOcenUczenPoprawClick() {}
void TForm1::mm1_ZestawienieOcenUczenWstawClick() {}
void TForm1::mm1_ZestawienieOcenUczenUsunClick() {}
void TForm1::mm1_ZestawienieOcenPrzedmiotyDodajClick() {}
void TForm1::mm1_ZestawienieOcenPrzedmiotyPoprawClick() {}
void TForm1::mm1_ZestawienieOcenPrzedmiotyWstawClick() {}
void TForm1::mm1_ZestawienieOcenPrzedmiotyUsunClick() {}

void TForm1::StringGrid1Click() { RefreshSheetState(); }
void TForm1::StringGrid1KeyPress(QChar) {}
void TForm1::StringGrid1KeyDown(int, Qt::KeyboardModifiers) {}
