#include "app/mainwindow.h"

#include "app/helpdialog.h"

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/codec.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/recentsheets.h"
#include "common/text.h"
#include "conference/conferenceform.h"
#include "conference/conferencetab.h"
#include "conference/gradechart.h"
#include "conference/gradecountstab.h"
#include "conference/statisticsdialog.h"
#include "options/highlight.h"
#include "options/optionsdialog.h"
#include "options/pickerdialog.h"
#include "options/remarkdialogs.h"
#include "reports/cardprinting.h"
#include "reports/commandline.h"
#include "options/programoptions.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetrecovery.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {
constexpr int kMinWidth = 623;
constexpr int kMinHeight = 322;
// The key of the main window's geometry in the state file.
const char kGeometryKey[] = "OknoGlowne/geometria";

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
    // Dialogs, message boxes and menus are windows of their own: the font is
    // the application's, not only this window's.
    QApplication::setFont(ProgramFont());
    // A window looks the same active or not: its activation (a dialog opened
    // or closed over it) then repaints nothing.
    QPalette palette = QApplication::palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
    }
    QApplication::setPalette(palette);
    // mrw.ini read before anything that shows the options is made.
    if (const FileResult r = LoadOptions(); !r.ok) ShowMessageBox(MessageError, QString(), TfrmOpcje::ReadFailureText(r));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new SheetTab(m_sheet);
    TabSheet1->setSaveSheet([this] { return SaveSheet(); });
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    countsTab = new GradeCountsTab;
    chartPanel = new GradeChartPanel;
    chartPanel->follow(countsTab);
    auto* countsLayout = new QHBoxLayout(TabSheet2);
    countsLayout->setContentsMargins(0, 0, 0, 0);
    countsLayout->setSpacing(0);
    countsLayout->addWidget(countsTab, 1);
    countsLayout->addWidget(chartPanel, 0);
    countsHighlight = new ActiveFieldHighlight(this, {countsTab->StringGridLiczbaOcen1, countsTab->StringGridLiczbaOcen2});
    TabSheet3 = new ConferenceTab(Options());
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Zestawienie ocen"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Liczba ocen"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Zestawienie wyników klasyfikacji"));
    setCentralWidget(PageControl1);

    buildMenus();

    autosaveTimer = new QTimer(this);
    autosaveTimer->setObjectName(QStringLiteral("autosaveTimer"));
    autosaveTimer->setSingleShot(true);
    autosaveTimer->setInterval(kAutosaveDelayMs);
    connect(autosaveTimer, &QTimer::timeout, this, &TForm1::autosave);
    connect(TabSheet1, &SheetTab::sheetEdited, autosaveTimer, qOverload<>(&QTimer::start));
    connect(TabSheet3, &ConferenceTab::formEdited, this, [this] {
        m_formEdited = true;
        autosaveTimer->start();
    });

    setMinimumSize(kMinWidth, kMinHeight);
    updateCaption();
    // The caption is the whole title: no application name appended to it.
    QGuiApplication::setApplicationDisplayName(QString());

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (m_startedUp) PageControl1Change();
    });
    // Leaving a grade-count table runs the form's field checks; on the way into
    // the conference tab its refresh checks the same fields.
    connect(countsTab, &GradeCountsTab::countTableLeft, this, [this] {
        if (m_startedUp && PageControl1->widget(PageControl1->currentIndex()) != TabSheet3)
            TabSheet3->ConferenceFieldExit();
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

TfrmOpcje* TForm1::frmOpcje() {
    // mrw.ini was read with the window; the dialog reads it on every showing.
    if (!m_frmOpcje) m_frmOpcje = new TfrmOpcje(this, false);
    return m_frmOpcje;
}

TfrmUwagiUczacego* TForm1::frmUwagiUczacego() { return TabSheet3->frmUwagiUczacego(); }
TfrmListaWyboru* TForm1::frmListaWyboru() { return TabSheet3->frmListaWyboru(); }
TfrmUwagiZachowanie* TForm1::frmUwagiZachowanie() { return TabSheet3->frmUwagiZachowanie(); }

TfrmStatystykaKlas* TForm1::frmStatystykaKlas() {
    if (!m_frmStatystykaKlas) m_frmStatystykaKlas = new TfrmStatystykaKlas(this);
    return m_frmStatystykaKlas;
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

QString TForm1::MainCaption(const QString& sheetPath, const QString& tab) {
    const QString dash = QStringLiteral(" \u2013 ");
    QString caption = tab + dash + QStringLiteral("Mirawen");
    if (!Trim(sheetPath).isEmpty()) caption = QFileInfo(sheetPath).fileName() + dash + caption;
    return caption;
}

void TForm1::updateCaption() { setWindowTitle(MainCaption(m_sheetPath, PageControl1->tabText(PageControl1->currentIndex()))); }

QFont TForm1::ProgramFont() {
    // Liberation Sans comes with fonts-liberation2, which the package depends on.
    QFont f(QStringLiteral("Liberation Sans"), 13);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QString TForm1::ConferencePathFor(const QString& sheetPath) { return ConferenceFilePath(sheetPath); }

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
    mm1_ZestawienieOcenOstatnio = addSubmenu(MainMenu1, "mm1_ZestawienieOcenOstatnio", QStringLiteral("Ostatnio otwierane"));
    m->addMenu(mm1_ZestawienieOcenOstatnio);
    mm1_ZestawienieOcenZapisz = addItem(m, "mm1_ZestawienieOcenZapisz", QStringLiteral("Zapisz"));
    // Refilled on every showing: a sheet removed meanwhile is left out.
    connect(m, &QMenu::aboutToShow, this, &TForm1::fillRecentSheets);
    fillRecentSheets();
    m->addSeparator();
    m->addAction(TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniow);
    m->addAction(TabSheet1->mm1_ZestawienieOcenImportuj);
    m->addMenu(TabSheet1->mm1_ZestawienieOcenUczen);
    m->addMenu(TabSheet1->mm1_ZestawienieOcenPrzedmioty);
    m->addAction(TabSheet1->mm1_ZestawienieOcenCofnij);
    m->addAction(TabSheet1->mm1_ZestawienieOcenPonow);
    m->addSeparator();
    mm1_ZestawienieOcenOpcje = addItem(m, "mm1_ZestawienieOcenOpcje", QStringLiteral("Opcj&e..."));
    m->addSeparator();
    mm1_ZestawienieOcenWyjscie = addItem(m, "mm1_ZestawienieOcenWyjscie", QStringLiteral("&Wyjście..."));

    // Grade counts menu.
    mm2_LiczbaGodzin = addSubmenu(MainMenu2, "mm2_LiczbaGodzin", QStringLiteral("&Liczba godzin"));
    MainMenu2->addMenu(mm2_LiczbaGodzin);
    mm2_LiczbaGodzinOtworz = addItem(mm2_LiczbaGodzin, "mm2_LiczbaGodzinOtworz", QStringLiteral("&Otwórz..."));
    mm2_LiczbaGodzinZapisz = addItem(mm2_LiczbaGodzin, "mm2_LiczbaGodzinZapisz", QStringLiteral("Zapisz"));
    mm2_LiczbaGodzin->addSeparator();
    mm2_LiczbaGodzinOpcje = addItem(mm2_LiczbaGodzin, "mm2_LiczbaGodzinOpcje", QStringLiteral("Opcj&e..."));
    mm2_LiczbaGodzin->addSeparator();
    mm2_LiczbaGodzinWyjscie = addItem(mm2_LiczbaGodzin, "mm2_LiczbaGodzinWyjscie", QStringLiteral("&Wyjście..."));

    // Conference form menu.
    mm3_zwk = addSubmenu(MainMenu3, "mm3_zwk", QStringLiteral("&Zestawienie wyników klasyfikacji"));
    MainMenu3->addMenu(mm3_zwk);
    mm3_zwkOtworz = addItem(mm3_zwk, "mm3_zwkOtworz", QStringLiteral("&Otwórz..."));
    mm3_zwkZapisz = addItem(mm3_zwk, "mm3_zwkZapisz", QStringLiteral("Zapisz"));
    mm3_zwk->addSeparator();
    mm3_zwkEksportujDaneDoHTML = addItem(mm3_zwk, "mm3_zwkEksportujDaneDoHTML", QStringLiteral("Eksportuj dane do &HTML"));
    mm3_zwkEksportujDoPlikuTekstowego =
        addItem(mm3_zwk, "mm3_zwkEksportujDoPlikuTekstowego", QStringLiteral("Eksportuj do pliku &tekstowego..."));
    mm3_zwkEksportujDoMSExcel =
        addItem(mm3_zwk, "mm3_zwkEksportujDoMSExcel", QStringLiteral("Eksportuj zestawienie ocen do &MS Excel"));
    mm3_zwkEksportujDoXlsx = addItem(mm3_zwk, "mm3_zwkEksportujDoXlsx", QStringLiteral("Eksportuj do arkusza .xlsx..."));
    mm3_zwk->addSeparator();
    mm3_zwkDrukowanieKarteczek = addItem(mm3_zwk, "mm3_zwkDrukowanieKarteczek", QStringLiteral("&Drukowanie karteczek..."));
    mm3_zwkZapiszKarteczkiPdf = addItem(mm3_zwk, "mm3_zwkZapiszKarteczkiPdf", QStringLiteral("Zapisz karteczki jako &PDF..."));
    mm3_zwk->addSeparator();
    mm3_zwkZestawienieSzkoly = addItem(mm3_zwk, "mm3_zwkZestawienieSzkoly", QStringLiteral("Zestawienie &szkoły..."));
    mm3_zwk->addSeparator();
    mm3_zwkOpcje = addItem(mm3_zwk, "mm3_zwkOpcje", QStringLiteral("Opcj&e..."));
    mm3_zwk->addSeparator();
    mm3_zwkWyjscie = addItem(mm3_zwk, "mm3_zwkWyjscie", QStringLiteral("&Wyjście..."));

    setMenuWidget(menuStack);
    menuStack->setCurrentWidget(MainMenu1);

    // "Pomoc", last on every bar.
    mmPomocPodrecznik = new QAction(QStringLiteral("&Podręcznik"), this);
    mmPomocPodrecznik->setObjectName(QStringLiteral("mmPomocPodrecznik"));
    mmPomocPodrecznik->setShortcut(QKeySequence(Qt::Key_F1));
    mmPomocOProgramie = new QAction(QStringLiteral("&O programie"), this);
    mmPomocOProgramie->setObjectName(QStringLiteral("mmPomocOProgramie"));
    QMenu** helpMenus[] = {&mm1_Pomoc, &mm2_Pomoc, &mm3_Pomoc};
    QMenuBar* bars[] = {MainMenu1, MainMenu2, MainMenu3};
    const char* helpNames[] = {"mm1_Pomoc", "mm2_Pomoc", "mm3_Pomoc"};
    for (int i = 0; i < 3; ++i) {
        *helpMenus[i] = addSubmenu(bars[i], helpNames[i], QStringLiteral("&Pomoc"));
        (*helpMenus[i])->addAction(mmPomocPodrecznik);
        (*helpMenus[i])->addAction(mmPomocOProgramie);
        bars[i]->addMenu(*helpMenus[i]);
    }
    connect(mmPomocPodrecznik, &QAction::triggered, this, &TForm1::mmPomocPodrecznikClick);
    connect(mmPomocOProgramie, &QAction::triggered, this, &TForm1::mmPomocOProgramieClick);

    // Each bar's copy has the shortcut; only the shown bar's copy answers it.
    for (QAction* a : {mm1_ZestawienieOcenOtworz, mm2_LiczbaGodzinOtworz, mm3_zwkOtworz}) {
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenOtworzClick);
    }
    for (QAction* a : {mm1_ZestawienieOcenZapisz, mm2_LiczbaGodzinZapisz, mm3_zwkZapisz}) {
        a->setShortcut(QKeySequence::Save);
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenZapiszClick);
    }
    for (QAction* a : {mm1_ZestawienieOcenOpcje, mm2_LiczbaGodzinOpcje, mm3_zwkOpcje})
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenOpcjeClick);
    for (QAction* a : {mm1_ZestawienieOcenWyjscie, mm2_LiczbaGodzinWyjscie, mm3_zwkWyjscie}) {
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenWyjscieClick);
    }
    buildConferenceCommands();
}

QMenuBar* TForm1::currentMenu() const { return qobject_cast<QMenuBar*>(menuStack->currentWidget()); }

void TForm1::setVisible(bool visible) {
    // Placed before it first appears, so that it does not jump.
    if (visible && !m_shownOnce && !isVisible()) placeWindow();
    QMainWindow::setVisible(visible);
}

void TForm1::placeWindow() {
    const QSettings state(StateFilePath(), QSettings::IniFormat);
    if (restoreGeometry(state.value(QLatin1String(kGeometryKey)).toByteArray())) return;
    if (QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        resize(std::max(kMinWidth, g.width() - 4), std::max(kMinHeight, g.height() - 88));
        // move() places the frame with its title bar, not the client area.
        move(g.left() + 2, g.top() + 2);
    }
}

void TForm1::rememberPlace() {
    QSettings state(StateFilePath(), QSettings::IniFormat);
    state.setValue(QLatin1String(kGeometryKey), saveGeometry());
    state.sync();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Start-up runs once the window is on screen, behind its file dialog.
        QTimer::singleShot(0, this, &TForm1::FormShow);
    }
}

void TForm1::FormShow() {
    PageControl1->blockSignals(true);
    PageControl1->setCurrentIndex(0);
    PageControl1->blockSignals(false);

    m_sheet.ClearCells();
    m_sheet.ResetTable(4, SheetLayout::RowHeight);
    m_sheet.EnsureSpareRow();
    m_sheet.setCurrent(SheetLayout::NameCol, 1);
    TabSheet1->syncGrid();
    PageControl1->setTabVisible(2, false);
    TabSheet3->ResetTypedFields();

    QString chosen = Trim(m_startupSheet);
    if (!chosen.isEmpty()) {
        chosen = QFileInfo(chosen).absoluteFilePath();
    } else {
        FileDialogRequest request;
        request.directory = DefaultFileFolder();
        request.history = RecentSheetFolders();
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
    NoteSheetOpened(chosen);
    fillRecentSheets();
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
    const QStringList leftovers = SaveLeftovers(path);
    // While another window may be saving, its copies are offered but not discarded.
    const QStringList discard = m_sheetShared ? QStringList() : leftovers;
    if (!bytes.isEmpty() && !IsSheetText(DecodeWin1250(bytes))) return discard;
    // A whole copy that is newer than the sheet and differs is offered back.
    const QDateTime sheetTime = QFileInfo(path).lastModified();
    for (const QString& copy : leftovers) {
        const ReadResult c = ReadWholeFile(copy);
        if (!c.ok || c.data == bytes || !IsCompleteSheetFile(c.data)) continue;
        if (QFileInfo::exists(path) && QFileInfo(copy).lastModified() <= sheetTime) continue;
        const bool recover =
            AskYesNo(QString(), QStringLiteral("Znaleziono kopię zestawienia ocen, której zapisywanie zostało przerwane:\n%1\n\n"
                                               "Jest nowsza niż plik:\n%2\n\nCzy odtworzyć zestawienie z tej kopii? %3")
                                    .arg(copy, path,
                                         m_sheetShared ? QStringLiteral("(Nie: kopia pozostanie na miejscu.)")
                                                       : QStringLiteral("(Nie: kopia trafi do kosza.)")));
        // The program ended while asking: nothing was decided.
        if (m_ending) return {};
        if (recover) bytes = c.data;
        break; // only the newest such copy is offered
    }
    return discard;
}

bool TForm1::openSheetFile(const QString& path) {
    auto tooLarge = [&](const QString& reach) {
        return QStringLiteral("Zestawienie ocen w pliku:\n%1\n\n%2, a program mieści najwyżej %3 kolumn i %4 wierszy "
                              "(razem z wierszem nagłówków).\n\nPlik pozostaje bez zmian, a program zostanie zamknięty.")
            .arg(path, reach, QString::number(CellTable::MaxCols - 1), QString::number(CellTable::MaxRows - 1));
    };
    const ReadResult file = ReadWholeFile(path, SheetFileByteLimit);
    if (file.refusal == ReadRefusal::TooLarge) {
        ShowMessageBox(MessageError, QString(),
                       tooLarge(QStringLiteral("jest większe niż największy plik takiego zestawienia")));
        return false;
    }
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
    const SheetBytesLoad load = LoadSheetBytes(loaded, bytes);
    const SheetTextReport& report = load.report;
    if (!load.foreign.isEmpty()) {
        m_sheetLock.release();
        ShowMessageBox(MessageError, QString(),
                       QStringLiteral("Plik:\n%1\n\njest zapisany w kodowaniu UTF-8, a program zapisuje zestawienie ocen "
                                      "w kodowaniu Windows-1250. %2.\n\nPlik pozostaje bez zmian, a program zostanie "
                                      "zamknięty.")
                           .arg(path, load.foreign));
        return false;
    }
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
                       tooLarge(QStringLiteral("sięga kolumny %1 i wiersza %2")
                                    .arg(QString::number(qint64(report.lastCol) + 1),
                                         QString::number(qint64(report.lastRow) + 1))));
        return false;
    }
    DiscardLeftovers(leftovers, &IsSheetFileStart);
    m_sheet = std::move(loaded);
    m_sheetPath = path;
    m_conferencePath = ConferencePathFor(path);
    // Copies an interrupted save left of the class's form and of the options.
    if (!m_sheetShared) DiscardLeftovers(SaveLeftovers(m_conferencePath), &IsConferenceFileStart);
    DiscardLeftovers(SaveLeftovers(OptionsFilePath()), &IsOptionsFileStart);
    m_sheetOnDisk.remember(path, file.data);
    m_sheet.RenumberRows();
    updateCaption();
    if (load.utf8)
        ShowMessageBox(MessageInformation, QString(),
                       QStringLiteral("Plik:\n%1\n\njest zapisany w kodowaniu UTF-8. Program odczytał go w tym kodowaniu "
                                      "i zapisze go w kodowaniu Windows-1250, w którym zapisuje każde zestawienie ocen.")
                           .arg(path));
    if (Options().START_WyswietlOknoWprPrzedmUczniow) TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick();
    m_sheet.PadHeaders();
    return true;
}

TForm1::SheetWrite TForm1::writeSheet() {
    NormaliseSheet(m_sheet, Options().START_SzerKol);
    TabSheet1->syncGrid();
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
    // The conference form brought up to date from the sheet and its file, then
    // written. Its failures are reported by the tab unless the caller does.
    if (PageControl1->currentWidget() != TabSheet3) TabSheet3->RefreshConferenceForm(m_sheet, m_conferencePath, quiet);
    const FileResult form = TabSheet3->SaveConferenceForm();
    if (!form.ok) {
        failures << form;
        if (!quiet) ShowMessageBox(MessageWarning, QString(),
                                   QStringLiteral("Nie można zapisać pliku:\n%1\n\n%2").arg(form.path, form.error));
    }
    return failures;
}

bool TForm1::saveAllBeforeEnding() {
    const QList<FileResult> failures = SaveAll(true);
    if (failures.isEmpty()) return true;
    // One question names every file that could not be written.
    QStringList files;
    for (const FileResult& f : failures) files << f.path + QStringLiteral("\n\n") + f.error;
    return AskWarningYesNo(QString(), (failures.size() == 1 ? QStringLiteral("Nie udało się zapisać pliku:\n")
                                                            : QStringLiteral("Nie udało się zapisać plików:\n")) +
                                          files.join(QStringLiteral("\n\n")) +
                                          QStringLiteral("\n\nZmiany, które nie zostały zapisane, zostaną utracone. "
                                                         "Czy mimo to zakończyć program?"));
}

void TForm1::PageControl1Change() {
    QWidget* page = PageControl1->currentWidget();
    updateCaption();
    // The conference tab left (its tab bar, a shortcut): its field's exit and its save.
    if (m_shownPage == TabSheet3 && page != TabSheet3) TabSheet3->LeaveForm();
    m_shownPage = page;
    SaveSheet();
    if (page == TabSheet1) {
        menuStack->setCurrentWidget(MainMenu1);
        PageControl1->setTabVisible(2, false);
        TabSheet1->RefreshSheetState();
        TabSheet1->StringGrid1->setFocus();
    } else if (page == TabSheet2) {
        menuStack->setCurrentWidget(MainMenu2);
        if (!m_sheet.isCellBlank(SheetLayout::NameCol, 1) && !m_sheet.isCellBlank(SheetLayout::FirstSubjectCol, 1))
            PageControl1->setTabVisible(2, true);
        countsTab->ShowConferenceTabHint(!PageControl1->isTabVisible(2));
        countsTab->RefreshGradeCounts(m_sheet);
        chartPanel->refresh();
    } else if (page == TabSheet3) {
        menuStack->setCurrentWidget(MainMenu3);
        TabSheet3->RefreshConferenceForm(m_sheet, m_conferencePath);
        if (m_frmStatystykaKlas) m_frmStatystykaKlas->setStatistics(TabSheet3->summary().ClassStatisticsTable);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_ending || FormCloseQuery()) {
        event->accept();
        if (m_startedUp) rememberPlace();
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

void TForm1::mm1_ZestawienieOcenOtworzClick() { openRecentSheet(QString()); }

void TForm1::openRecentSheet(const QString& path) {
    if (!saveAllBeforeEnding()) {
        takeFocusBack();
        return;
    }
    Platform::instance().startNewInstance(path);
    endProgram();
}

void TForm1::fillRecentSheets() {
    QMenu* menu = mm1_ZestawienieOcenOstatnio;
    menu->clear();
    const QStringList sheets = RecentSheets();
    for (int i = 0; i < sheets.size(); ++i) {
        const QString path = sheets[i];
        QString shown = QDir::toNativeSeparators(path);
        QAction* a = menu->addAction(QStringLiteral("&%1 ").arg(i + 1) + shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setObjectName(QStringLiteral("mm1_ZestawienieOcenOstatnio%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, path] { openRecentSheet(path); });
    }
    menu->setEnabled(!sheets.isEmpty());
}

void TForm1::mm1_ZestawienieOcenOpcjeClick() {
    TfrmOpcje* d = frmOpcje();
    d->exec();
    if (!d->Accepted) return;
    if (PageControl1->currentWidget() == TabSheet1) {
        SaveSheet();
        TabSheet1->RefreshSheetState();
        takeFocusBack();
    } else {
        TabSheet3->ResetTypedFields();
        PageControl1Change();
    }
}

void TForm1::mm1_ZestawienieOcenWyjscieClick() { close(); }

void TForm1::mm1_ZestawienieOcenZapiszClick() {
    if (!m_startedUp) return;
    autosaveTimer->stop();
    m_formEdited = false;
    SaveAll();
}

void TForm1::autosave() {
    if (!m_startedUp || m_ending) return;
    // A warning must not come up over a dialog or a menu the user is in.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        autosaveTimer->start();
        return;
    }
    SaveSheet();
    if (m_formEdited && PageControl1->currentWidget() == TabSheet3) TabSheet3->SaveFormWarned();
    m_formEdited = false;
}

void TForm1::mmPomocPodrecznikClick() {
    if (!frmPodrecznik) frmPodrecznik = new TfrmPodrecznik(this);
    frmPodrecznik->show();
    frmPodrecznik->raise();
    frmPodrecznik->activateWindow();
}

void TForm1::mmPomocOProgramieClick() {
    ShowMessageBox(MessageInformation, QStringLiteral("O programie"),
                   VersionText() +
                       QStringLiteral("\n\nZestawienie ocen klasy, liczba ocen i zestawienie wyników klasyfikacji "
                                      "na konferencję klasyfikacyjną: program dla wychowawcy klasy.\n\n"
                                      "Licencja: GPL-3.0-or-later"));
    takeFocusBack();
}

void TForm1::takeFocusBack() { TabSheet1->takeFocusBack(); }
