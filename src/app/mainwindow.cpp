#include "app/mainwindow.h"

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/codec.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "options/completingcombobox.h"
#include "options/optionsdialog.h"
#include "options/programoptions.h"
#include "sheet/bulkentrydialog.h"
#include "sheet/gradeentry.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetimport.h"
#include "sheet/sheetrecovery.h"
#include "sheet/sheetview.h"
#include "sheet/studentdialog.h"
#include "sheet/subjectdialog.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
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

    // The dialogs exist before the window is first shown; creating the options
    // dialog reads mrw.ini.
    frmOpcje = new TfrmOpcje(this);
    frmUczenDodajLubPopraw = new TfrmUczenDodajLubPopraw(&m_sheet, this);
    frmPrzedmiotDodajLubPopraw = new TfrmPrzedmiotDodajLubPopraw(&m_sheet, this);
    frmWprPrzedmiotyUczniow = new TfrmWprPrzedmiotyUczniow(this);
    // "Dodaj" keeps a dialog open: the grid shows each name as it is added.
    connect(frmUczenDodajLubPopraw, &TfrmUczenDodajLubPopraw::sheetChanged, StringGrid1, &CellGrid::sync);
    connect(frmPrzedmiotDodajLubPopraw, &TfrmPrzedmiotDodajLubPopraw::sheetChanged, StringGrid1, &CellGrid::sync);

    setMinimumSize(kMinWidth, kMinHeight);
    setWindowTitle(MainCaption());
    // The caption is the whole title: no application name appended to it.
    QGuiApplication::setApplicationDisplayName(QString());

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_startedUp) PageControl1Change();
    });
    // The tabs follow Ctrl+Tab and Ctrl+PgDown (back: Ctrl+Shift+Tab, Ctrl+PgUp) from any control.
    const std::pair<QKeySequence, int> tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [keys, step] : tabKeys) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { switchTab(step); });
    }
}

void TForm1::switchTab(int step) {
    if (!m_startedUp) return;
    const int n = PageControl1->count();
    for (int i = 1; i < n; ++i) {
        const int tab = ((PageControl1->currentIndex() + step * i) % n + n) % n;
        if (PageControl1->isTabVisible(tab)) {
            PageControl1->setCurrentIndex(tab);
            return;
        }
    }
}

TForm1::~TForm1() {
    // The grids read m_sheet: they go before it does.
    delete takeCentralWidget();
}

QString TForm1::MainCaption() { return QStringLiteral("Mirawen - zestawienie wyników klasyfikacji"); }

QString TForm1::ProgramDir() const { return ProgramDirPath(); }

QString TForm1::ConferencePathFor(const QString& sheetPath) { return ConferenceFilePath(sheetPath); }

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
        if (i <= 6)
            connect(b, &QToolButton::clicked, this, [this, i] { SpeedButton1Click(i); });
    }
    connect(SpeedButton[7], &QToolButton::clicked, this, &TForm1::SpeedButton7Click);
    connect(SpeedButton[8], &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
    connect(SpeedButton[9], &QToolButton::clicked, this, &TForm1::SpeedButton9Click);
    PanelInf->installEventFilter(this);

    StringGrid1 = new CellGrid(&m_sheet, TabSheet1);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setCellLook(&TForm1::StringGrid1DrawCell);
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

    QString chosen = Trim(m_startupSheet);
    if (!chosen.isEmpty()) {
        chosen = QFileInfo(chosen).absoluteFilePath();
    } else {
        FileDialogRequest request;
        request.directory = ProgramDir();
        request.fileName = SchoolYearText() + LowerCase(Trim(QStringLiteral("_SymbolKlasy")));
        request.filter = QStringLiteral("Plik tekstowy (*.txt)");
        request.defaultSuffix = QStringLiteral("txt");
        request.mayCreate = true;
        chosen = Trim(Platform::instance().openFileName(this, request));
    }
    if (chosen.isEmpty() || !openSheetFile(chosen)) {
        endProgram();
        return;
    }
    m_startedUp = true;
    SaveSheet();
    PageControl1Change();
    activateWindow();
}

bool TForm1::lockSheet(const QString& path) {
    m_sheetShared = m_sheetLock.acquire(path) == DocumentLock::Outcome::HeldElsewhere;
    return !m_sheetShared ||
           AskWarningYesNo(QString(), QStringLiteral("Zestawienie ocen:\n%1\n\njest już otwarte w innym oknie programu. "
                                                     "Zmiany zapisane w jednym oknie zastąpią zmiany z drugiego.\n\n"
                                                     "Czy mimo to je otworzyć?")
                                          .arg(path));
}

QStringList TForm1::offerRecovery(const QString& path, QByteArray& bytes) {
    if (m_sheetShared) return {}; // the other window may be saving: its copies are left alone
    const QStringList leftovers = SaveLeftovers(path);
    if (!bytes.isEmpty() && !IsSheetText(DecodeWin1250(bytes))) return leftovers;
    // A whole copy that is newer than the sheet and differs is offered back.
    const QDateTime sheetTime = QFileInfo(path).lastModified();
    for (const QString& copy : leftovers) {
        const ReadResult c = ReadWholeFile(copy);
        if (!c.ok || c.data == bytes || !IsCompleteSheetFile(c.data)) continue;
        if (QFileInfo::exists(path) && QFileInfo(copy).lastModified() <= sheetTime) continue;
        if (AskYesNo(QString(), QStringLiteral("Znaleziono kopię zestawienia ocen, której zapisywanie zostało przerwane:\n%1\n\n"
                                               "Jest nowsza niż plik:\n%2\n\nCzy odtworzyć zestawienie z tej kopii? "
                                               "(Nie: kopia trafi do kosza.)")
                                    .arg(copy, path)))
            bytes = c.data;
        break; // only the newest such copy is offered
    }
    return leftovers;
}

bool TForm1::openSheetFile(const QString& path) {
    const ReadResult file = ReadWholeFile(path);
    if (file.exists && !file.ok) {
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Nie można odczytać pliku:\n%1\n\n%2").arg(path, file.error));
        return false;
    }
    QByteArray bytes = file.data;
    if (!lockSheet(path)) return false;
    const QStringList leftovers = offerRecovery(path, bytes);
    // One reading loads the text and tells what it holds; the sheet takes it
    // only when it is kept.
    CellTable loaded = m_sheet;
    const SheetTextReport report = LoadCellsFromText(loaded, DecodeWin1250(bytes));
    if (!bytes.isEmpty() && !report.isSheet) {
        m_sheetLock.release();
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Wybrany plik nie jest zestawieniem ocen:\n%1\n\nPlik pozostaje bez zmian, "
                                      "a program zostanie zamknięty.")
                           .arg(path));
        return false;
    }
    if (!report.fits()) {
        m_sheetLock.release();
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Zestawienie ocen w pliku:\n%1\n\nsięga kolumny %2 i wiersza %3, a program mieści "
                                      "najwyżej %4 kolumn i %5 wierszy (razem z wierszem nagłówków).\n\n"
                                      "Plik pozostaje bez zmian, a program zostanie zamknięty.")
                           .arg(path, QString::number(qint64(report.lastCol) + 1),
                                QString::number(qint64(report.lastRow) + 1), QString::number(CellTable::MaxCols - 1),
                                QString::number(CellTable::MaxRows - 1)));
        return false;
    }
    DiscardLeftovers(leftovers, &IsSheetFileStart);
    m_sheet = std::move(loaded);
    m_sheetPath = path;
    m_conferencePath = ConferencePathFor(path);
    m_sheetOnDisk.remember(path, file.data);
    m_sheet.RenumberRows();
    setWindowTitle(windowTitle() + QStringLiteral(" - [") + LowerCase(QFileInfo(path).fileName()) +
                   QStringLiteral("]"));
    if (Options().START_WyswietlOknoWprPrzedmUczniow) mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick();
    m_sheet.PadHeaders();
    return true;
}

TForm1::SheetWrite TForm1::writeSheet() {
    NormaliseSheet(m_sheet, Options().START_SzerKol);
    StringGrid1->sync();
    SheetWrite w;
    w.result.path = m_sheetPath;
    if (Trim(m_sheetPath).isEmpty()) return w;
    const QByteArray bytes = SheetFileBytes(m_sheet);
    if (m_sheetOnDisk.wouldWriteSame(bytes)) return w;
    if (m_sheetOnDisk.changedOnDisk()) {
        if (!AskWarningYesNo(QString(), QStringLiteral("Plik:\n%1\n\nzmienił się od ostatniego odczytu lub zapisu "
                                                       "(zapisał go inny program lub inne okno).\n\n"
                                                       "Czy zastąpić go zestawieniem z tego okna?")
                                            .arg(m_sheetPath))) {
            w.declined = true;
            w.result.ok = false;
            w.result.error = QStringLiteral("Plik zmieniony przez inny program pozostawiono bez zmian.");
            return w;
        }
    }
    w.result = WriteFileAtomically(m_sheetPath, bytes, FileMark::Plain);
    if (w.result.ok) m_sheetOnDisk.remember(m_sheetPath, bytes);
    return w;
}

bool TForm1::SaveSheet() { return showSheetFailure(writeSheet()); }

bool TForm1::showSheetFailure(const SheetWrite& w) {
    if (w.result.ok) {
        m_lastSheetWarning.clear();
        return true;
    }
    // The same failure of the same content is shown once.
    const QString failure = w.result.path + QLatin1Char('\n') + w.result.error + QLatin1Char('\n') +
                            QString::number(qHash(SheetFileBytes(m_sheet)));
    if (!w.declined && failure != m_lastSheetWarning) {
        m_lastSheetWarning = failure;
        ShowMessageBox(MessageWarning, QString(),
                       QStringLiteral("Nie można zapisać zestawienia ocen do pliku:\n%1\n\n%2\n\n"
                                      "Oceny pozostają w programie; zapis zostanie powtórzony przy następnej okazji.")
                           .arg(w.result.path, w.result.error));
    }
    return false;
}

QList<FileResult> TForm1::SaveAll(bool quiet) {
    QList<FileResult> failures;
    const SheetWrite sheet = writeSheet();
    if (!quiet) showSheetFailure(sheet);
    if (!sheet.result.ok) failures << sheet.result;
    // The conference form is brought up to date and written here once it exists.
    return failures;
}

bool TForm1::saveAllBeforeEnding() {
    for (const FileResult& f : SaveAll(true)) {
        if (!AskWarningYesNo(QString(), QStringLiteral("Nie udało się zapisać pliku:\n%1\n\n%2\n\n"
                                                       "Zmiany, które nie zostały zapisane, zostaną utracone. "
                                                       "Czy mimo to zakończyć program?")
                                            .arg(f.path, f.error)))
            return false;
    }
    return true;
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

void TForm1::RefreshSheetState() {
    using namespace SheetLayout;
    UpdateInfoPanel();
    const int col = m_sheet.Col();
    const int row = m_sheet.Row();
    const bool hasStudent = SheetHasStudent(m_sheet);
    mm1_ZestawienieOcenImportuj->setVisible(!hasStudent);
    mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow->setVisible(!hasStudent);
    mm1_ZestawienieOcenPrzedmiotyDodaj->setEnabled(hasStudent);
    const bool named = !m_sheet.isCellBlank(NameCol, row);
    mm1_ZestawienieOcenUczenPopraw->setEnabled(named);
    mm1_ZestawienieOcenUczenWstaw->setEnabled(named);
    mm1_ZestawienieOcenUczenUsun->setEnabled(named);
    const bool subject = col > BehaviourCol && !m_sheet.isCellBlank(col, 0);
    mm1_ZestawienieOcenPrzedmiotyPopraw->setEnabled(subject);
    mm1_ZestawienieOcenPrzedmiotyWstaw->setEnabled(subject);
    mm1_ZestawienieOcenPrzedmiotyUsun->setEnabled(subject);
    const bool gradeCell = IsGradeCell(m_sheet, col, row);
    for (int i = 1; i <= 9; ++i) SpeedButton[i]->setEnabled(gradeCell);
    if (col == BehaviourCol) {
        SpeedButton[7]->setEnabled(false);
        SpeedButton[8]->setEnabled(false);
        SetGradeButtons(true);
    } else {
        SetGradeButtons(false);
    }
    mm1_ZestawienieOcenUczenDodaj->setEnabled(true);
}

void TForm1::SetGradeButtons(bool behaviourMode) {
    for (int i = 1; i <= 9; ++i) {
        const GradeButtonLook look = GradeButtonFor(i, behaviourMode);
        const QString caption = Trim(look.caption);
        const QString tip = Trim(look.toolTip);
        if (SpeedButton[i]->text() != caption) SpeedButton[i]->setText(caption);
        if (SpeedButton[i]->toolTip() != tip) SpeedButton[i]->setToolTip(tip);
    }
}

void TForm1::UpdateInfoPanel() {
    PanelInf->setVisible(true);
    const InfoPanelText info = InfoPanelFor(m_sheet);
    if (LabelInf1_1->text() != info.student) LabelInf1_1->setText(info.student);
    if (LabelInf1_2->text() != info.subject) LabelInf1_2->setText(info.subject);
}

void TForm1::PanelInfClick() { UpdateInfoPanel(); }

CellLook TForm1::StringGrid1DrawCell(const CellTable& sheet, int col, int row) {
    if (row < 1) return {};
    if (TrimView(sheet.cellView(col, row)) == QLatin1String("n")) return {QColor(255, 0, 0), QColor(255, 255, 255)};
    if (TrimView(sheet.cellView(SheetLayout::NameCol, row)).isEmpty()) return {QColor(255, 255, 255), QColor(0, 0, 0)};
    return {};
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PanelInf && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        PanelInfClick();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_ending || FormCloseQuery()) {
        event->accept();
        if (!m_ending) {
            m_ending = true;
            m_sheetLock.release();
            emit terminateRequested();
        }
    } else {
        event->ignore();
    }
}

bool TForm1::FormCloseQuery() {
    if (AskQuestion(0, QString(), QStringLiteral("Czy chcesz wyjść z programu?")) != 1) return false;
    return saveAllBeforeEnding();
}

void TForm1::endProgram() {
    m_ending = true;
    m_sheetLock.release();
    close();
    emit terminateRequested();
}

void TForm1::mm1_ZestawienieOcenOtworzClick() {
    if (!saveAllBeforeEnding()) {
        takeFocusBack();
        return;
    }
    Platform::instance().startNewInstance();
    endProgram();
}

void TForm1::mm1_ZestawienieOcenOpcjeClick() {
    frmOpcje->exec();
    if (!frmOpcje->Accepted) return;
    if (PageControl1->currentWidget() == TabSheet1) {
        SaveSheet();
        RefreshSheetState();
        takeFocusBack();
    } else {
        // The conference form's typed fields are refilled here once it exists.
        PageControl1Change();
    }
}

void TForm1::mm1_ZestawienieOcenWyjscieClick() { close(); }

void TForm1::finishSheetCommand() {
    SaveSheet();
    RefreshSheetState();
    takeFocusBack();
}

void TForm1::takeFocusBack() {
    // After a modal dialog the window takes the keyboard back, so that its menu
    // shortcuts work even where no window manager hands it back.
    activateWindow();
    StringGrid1->setFocus();
}

void TForm1::showStudentDialog() {
    TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw;
    d->move(geometry().x() + width() - d->width() - 12, geometry().y() + 35);
    d->exec();
}

void TForm1::showSubjectDialog() {
    TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw;
    d->move(geometry().x() + width() - d->width() - 12, geometry().y() + 255);
    d->exec();
}

void TForm1::mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick() {
    if (!SheetHasStudent(m_sheet)) {
        frmWprPrzedmiotyUczniow->exec();
        if (frmWprPrzedmiotyUczniow->Accepted)
            ApplyBulkEntry(m_sheet, frmWprPrzedmiotyUczniow->subjects(), frmWprPrzedmiotyUczniow->students());
    }
    m_sheet.EnsureSpareRow();
    m_sheet.EnsureSpareColumn();
    m_sheet.RenumberRows();
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenImportujClick() {
    if (SheetHasStudent(m_sheet)) {
        mm1_ZestawienieOcenImportuj->setVisible(false);
    } else {
        FileDialogRequest request;
        request.title = QStringLiteral("Importuj przedmioty i uczniów");
        request.filter = QStringLiteral("Plik tekstowy (*.txt)");
        request.defaultSuffix = QStringLiteral("txt");
        const QString chosen = Trim(Platform::instance().openFileName(this, request));
        if (!chosen.isEmpty()) {
            const ReadResult file = ReadWholeFile(chosen);
            if (!file.ok) {
                // Nothing is read, nothing changes and nothing is written.
                const QString reason = file.exists ? file.error : QStringLiteral("Plik nie istnieje.");
                ShowMessageBox(MessageError, QString(),
                               QStringLiteral("Nie można odczytać pliku:\n%1\n\n%2\n\nNic nie zaimportowano.")
                                   .arg(chosen, reason));
                RefreshSheetState();
                StringGrid1->setFocus();
                return;
            }
            const ImportResult imported = ImportSheetText(m_sheet, DecodeWin1250(file.data));
            if (!imported.isSheet) {
                ShowMessageBox(MessageError, QString(),
                               QStringLiteral("Wybrany plik nie jest zestawieniem ocen:\n%1\n\nNic nie zaimportowano.")
                                   .arg(chosen));
            } else {
                SaveSheet();
                mm1_ZestawienieOcenImportuj->setVisible(false);
            }
        }
    }
    m_sheet.EnsureSpareRow();
    m_sheet.EnsureSpareColumn();
    m_sheet.RenumberRows();
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenUczenDodajClick() {
    TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw;
    d->Panel1->setText(QStringLiteral(" Dodaj nowego ucznia"));
    d->Edit1->clear();
    d->CompletingComboBox1->setEditText(QString());
    d->EditMode = EditAdd;
    showStudentDialog();
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenUczenPoprawClick() {
    if (!m_sheet.isCellBlank(SheetLayout::NameCol, m_sheet.Row())) {
        TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw;
        d->Panel1->setText(QStringLiteral(" Popraw lub zmień nazwisko i imię ucznia"));
        const StudentName name = SplitStudentName(m_sheet.cell(SheetLayout::NameCol, m_sheet.Row()));
        d->Edit1->setText(name.surname);
        d->CompletingComboBox1->setEditText(name.firstName);
        d->EditMode = EditCorrect;
        showStudentDialog();
    }
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenUczenWstawClick() {
    if (!m_sheet.isCellBlank(SheetLayout::NameCol, m_sheet.Row())) {
        TfrmUczenDodajLubPopraw* d = frmUczenDodajLubPopraw;
        d->Panel1->setText(QStringLiteral(" Wstaw nowego ucznia"));
        d->Edit1->clear();
        d->CompletingComboBox1->setEditText(QString());
        d->EditMode = EditInsert;
        showStudentDialog();
    }
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenUczenUsunClick() {
    if (!m_sheet.isCellBlank(SheetLayout::NameCol, m_sheet.Row()) &&
        AskYesNo(QString(), QStringLiteral("Czy usunąć wybranego ucznia?"))) {
        m_sheet.DeleteCurrentRow();
        m_sheet.RenumberRows();
    }
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenPrzedmiotyDodajClick() {
    if (SheetHasStudent(m_sheet)) {
        TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw;
        d->Panel1->setText(QStringLiteral(" Dodaj nowy przedmiot"));
        d->CompletingComboBox1->setEditText(QString());
        d->Edit1->clear();
        d->EditMode = EditAdd;
        showSubjectDialog();
    }
    finishSheetCommand();
}

namespace {
bool onSubject(const CellTable& sheet) {
    return sheet.Col() > SheetLayout::BehaviourCol && !sheet.isCellBlank(sheet.Col(), 0);
}
} // namespace

void TForm1::mm1_ZestawienieOcenPrzedmiotyPoprawClick() {
    if (onSubject(m_sheet)) {
        TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw;
        d->Panel1->setText(QStringLiteral(" Popraw lub zmień przedmiot"));
        d->CompletingComboBox1->setEditText(SubjectNameFromHeader(m_sheet.cell(m_sheet.Col(), 0)));
        d->Edit1->clear();
        d->EditMode = EditCorrect;
        showSubjectDialog();
    }
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenPrzedmiotyWstawClick() {
    if (onSubject(m_sheet)) {
        TfrmPrzedmiotDodajLubPopraw* d = frmPrzedmiotDodajLubPopraw;
        d->Panel1->setText(QStringLiteral(" Wstaw nowy przedmiot"));
        d->CompletingComboBox1->setEditText(QString());
        d->Edit1->clear();
        d->EditMode = EditInsert;
        showSubjectDialog();
    }
    finishSheetCommand();
}

void TForm1::mm1_ZestawienieOcenPrzedmiotyUsunClick() {
    if (onSubject(m_sheet) && AskYesNo(QString(), QStringLiteral("Czy usunąć wybrany przedmiot?")))
        m_sheet.DeleteCurrentColumn();
    finishSheetCommand();
}

void TForm1::StringGrid1Click() { RefreshSheetState(); }

void TForm1::currentCellEntered() {
    StringGrid1->syncCell(m_sheet.Col(), m_sheet.Row());
    RefreshSheetState();
}

void TForm1::StringGrid1KeyPress(QChar key) {
    const KeyEntryResult r = EnterKey(m_sheet, key);
    if (r.changed) currentCellEntered();
    switch (r.followUp) {
    case KeyFollowUp::AddStudent: mm1_ZestawienieOcenUczenDodajClick(); break;
    case KeyFollowUp::AddSubject: mm1_ZestawienieOcenPrzedmiotyDodajClick(); break;
    case KeyFollowUp::None: break;
    }
}

void TForm1::StringGrid1KeyDown(int key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Delete) return;
    DeleteCurrentCell(m_sheet);
    // An emptied name turns its whole row white.
    if (m_sheet.Col() == SheetLayout::NameCol)
        StringGrid1->sync();
    else
        StringGrid1->syncCell(m_sheet.Col(), m_sheet.Row());
    RefreshSheetState();
}

void TForm1::SpeedButton1Click(int button) {
    if (button < 1 || button > 6) return;
    if (ApplyGradeButton(m_sheet, button, SpeedButton[button]->text())) currentCellEntered();
}

void TForm1::SpeedButton7Click() {
    if (ApplyGradeButton(m_sheet, 7, SpeedButton[7]->text())) currentCellEntered();
}

void TForm1::SpeedButton8Click() {
    if (ApplyGradeButton(m_sheet, 8, SpeedButton[8]->text())) currentCellEntered();
}

void TForm1::SpeedButton9Click() {
    if (ApplyGradeButton(m_sheet, 9, SpeedButton[9]->text())) currentCellEntered();
}
