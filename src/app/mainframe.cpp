// The main window's frame: the menu bars (one per tab, shown in turn) with
// "Ostatnio otwierane" and "Pomoc", the keys that switch tabs, the caption,
// the font, the window's place on the screen and the start-up's choice of a sheet.
#include "app/helpdialog.h"
#include "app/mainwindow.h"

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/platform.h"
#include "common/messages.h"
#include "common/recentsheets.h"
#include "common/text.h"
#include "reports/commandline.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>

namespace {
// The key of the main window's geometry in the state file.
const char kGeometryKey[] = "OknoGlowne/geometria";

QAction* addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The submenu belongs to its owner but is not yet on any menu: the caller must still add it with
// addMenu().
QMenu* addSubmenu(QWidget* owner, const char* name, const QString& caption) {
    auto* m = new QMenu(caption, owner);
    m->setObjectName(QLatin1String(name));
    return m;
}
} // namespace

// The tabs must exist before this runs, since the first bar takes over actions and submenus of
// TabSheet1. The bars are pages of menuStack, and PageControl1Change later brings up the one that
// fits the tab.
void TForm1::buildMenus() {
    menuStack = new QStackedWidget(this);
    menuStack->setObjectName(QStringLiteral("MenuBars"));
    auto makeBar = [this](const char* name) {
        auto* bar = new QMenuBar(menuStack);
        bar->setObjectName(QLatin1String(name));
        // The bar must stay a widget inside menuStack; a native one would be taken out of the
        // window and could not be switched with the stack.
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
    // Filled at once too, so that the submenu has its items and its enabled state before the menu
    // is first opened.
    fillRecentSheets();
    m->addSeparator();
    // These are the tab's own actions, not copies, so a state the tab sets on them shows here as
    // well.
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
    // The first bar matches the first tab, which FormShow selects without letting the change
    // signal out.
    menuStack->setCurrentWidget(MainMenu1);

    // "Pomoc", last on every bar.
    mmPomocPodrecznik = new QAction(QStringLiteral("&Podręcznik"), this);
    mmPomocPodrecznik->setObjectName(QStringLiteral("mmPomocPodrecznik"));
    mmPomocPodrecznik->setShortcut(QKeySequence(Qt::Key_F1));
    mmPomocOProgramie = new QAction(QStringLiteral("&O programie"), this);
    mmPomocOProgramie->setObjectName(QStringLiteral("mmPomocOProgramie"));
    // Addresses of the members, because the loop below creates the menus and stores them there.
    // The three arrays go by the same index: 1 makes mm2_Pomoc on MainMenu2.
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
        // Opening saves everything, starts a new instance of the program and ends this one; the
        // sheet is not replaced in this window.
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenOtworzClick);
    }
    for (QAction* a : {mm1_ZestawienieOcenZapisz, mm2_LiczbaGodzinZapisz, mm3_zwkZapisz}) {
        a->setShortcut(QKeySequence::Save);
        // Whichever bar it is chosen from, saving covers both the sheet and the conference form.
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenZapiszClick);
    }
    for (QAction* a : {mm1_ZestawienieOcenOpcje, mm2_LiczbaGodzinOpcje, mm3_zwkOpcje})
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenOpcjeClick);
    for (QAction* a : {mm1_ZestawienieOcenWyjscie, mm2_LiczbaGodzinWyjscie, mm3_zwkWyjscie}) {
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
        // Leaving goes through close(), so the question and the saving in closeEvent are not
        // passed over.
        connect(a, &QAction::triggered, this, &TForm1::mm1_ZestawienieOcenWyjscieClick);
    }
    buildConferenceCommands();
}

QMenuBar* TForm1::currentMenu() const { return qobject_cast<QMenuBar*>(menuStack->currentWidget()); }

// Rebuilds the submenu from the stored list. It is run when the parent menu is about to show, not
// the submenu itself, because an empty submenu is disabled and could not be opened to refresh
// itself.
void TForm1::fillRecentSheets() {
    QMenu* menu = mm1_ZestawienieOcenOstatnio;
    // clear() also deletes the old actions, which belong to this menu, and their connections go
    // with them.
    menu->clear();
    const QStringList sheets = RecentSheets();
    for (int i = 0; i < sheets.size(); ++i) {
        const QString path = sheets[i];
        QString shown = QDir::toNativeSeparators(path);
        // The number is put in before the path is joined on, so a "%1" in a file name stays as it
        // is. The path's own "&" is doubled to be shown and not taken as an access key:
        // "/a/R&B.txt" in second place reads "&2 /a/R&&B.txt".
        QAction* a = menu->addAction(QStringLiteral("&%1 ").arg(i + 1) + shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
        a->setObjectName(QStringLiteral("mm1_ZestawienieOcenOstatnio%1").arg(i + 1));
        // The path is captured by value, since the list is gone when the item is chosen, and it is
        // the unaltered path, not the text shown.
        connect(a, &QAction::triggered, this, [this, path] { openRecentSheet(path); });
    }
    menu->setEnabled(!sheets.isEmpty());
}

void TForm1::mmPomocPodrecznikClick() {
    // Made on the first call and kept: closing only hides it, so the guide comes back where the
    // reader left it. It is opened with show(), which leaves the main window usable beside it.
    if (!frmPodrecznik) frmPodrecznik = new TfrmPodrecznik(this);
    frmPodrecznik->show();
    // A guide already open behind the main window gets no help from show(), so it is raised and
    // activated.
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

// m_shownOnce is set in showEvent, which comes after this check, so the window is placed only
// before its first showing. Hiding and showing it later keeps the place the user gave it.
void TForm1::setVisible(bool visible) {
    // Placed before it first appears, so that it does not jump.
    if (visible && !m_shownOnce && !isVisible()) placeWindow();
    QMainWindow::setVisible(visible);
}

// Puts back the geometry kept by rememberPlace. With nothing stored the value is an empty array,
// restoreGeometry() refuses it, and the window is sized to nearly fill the screen's free area.
void TForm1::placeWindow() {
    const QSettings state(StateFilePath(), QSettings::IniFormat);
    if (restoreGeometry(state.value(QLatin1String(kGeometryKey)).toByteArray())) return;
    if (QScreen* s = screen()) {
        const QRect g = s->availableGeometry();
        // With 1920 x 1040 free this gives 1916 x 952, unless the minimum size is larger.
        resize(std::max(kMinWidth, g.width() - 4), std::max(kMinHeight, g.height() - 88));
        // move() places the frame with its title bar, not the client area.
        move(g.left() + 2, g.top() + 2);
    }
}

// closeEvent calls this only after a finished start-up, so giving up at the first file dialog
// leaves the stored place untouched.
void TForm1::rememberPlace() {
    QSettings state(StateFilePath(), QSettings::IniFormat);
    state.setValue(QLatin1String(kGeometryKey), saveGeometry());
    state.sync();
}

void TForm1::buildTabKeys() {
    // The tabs follow Ctrl+Tab and Ctrl+PgDown (back: Ctrl+Shift+Tab, Ctrl+PgUp) from any control.
    const std::pair<QKeySequence, int> tabKeys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1},
    };
    for (const auto& [keys, step] : tabKeys) {
        // A QShortcut answers in its whole window by default, whichever control has the focus.
        auto* shortcut = new QShortcut(keys, this);
        // The step is copied under its own name because a structured binding cannot be captured
        // directly before C++20.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { switchTab(step); });
    }
}

// Goes to the nearest visible tab in the step's direction, wrapping round at the ends. The
// conference tab is often hidden and is then passed over. Until the start-up is finished the keys
// do nothing.
void TForm1::switchTab(int step) {
    if (!m_startedUp) return;
    const int n = PageControl1->count();
    for (int i = 1; i < n; ++i) {
        // The remainder of a negative number is negative in C++, hence the added n: from tab 0 of
        // 3 with step -1 the first try is tab 2, and if that is hidden the next is tab 1. The loop
        // stops before it comes back to the current tab.
        const int tab = ((PageControl1->currentIndex() + step * i) % n + n) % n;
        if (PageControl1->isTabVisible(tab)) {
            // The change of index emits currentChanged, and so runs PageControl1Change with its
            // saving and its change of menu bar.
            PageControl1->setCurrentIndex(tab);
            return;
        }
    }
}

// The sheet "/a/1b.txt" on the tab "Liczba ocen" gives "1b.txt – Liczba ocen – Mirawen"; with a
// blank path the file name and its dash are left out.
QString TForm1::MainCaption(const QString& sheetPath, const QString& tab) {
    const QString dash = QStringLiteral(" \u2013 ");
    QString caption = tab + dash + QStringLiteral("Mirawen");
    if (!Trim(sheetPath).isEmpty()) caption = QFileInfo(sheetPath).fileName() + dash + caption;
    return caption;
}

QFont TForm1::ProgramFont() {
    // Liberation Sans comes with fonts-liberation2, which the package depends on.
    QFont f(QStringLiteral("Liberation Sans"), 13);
    // The hint guides the choice of a substitute when the named family is not installed.
    f.setStyleHint(QFont::SansSerif);
    return f;
}

// A sheet given beforehand is taken without asking; otherwise the file dialog is shown. An empty
// result means that nothing was chosen, and FormShow then ends the program.
QString TForm1::chooseStartupSheet() {
    QString chosen = Trim(m_startupSheet);
    if (!chosen.isEmpty()) {
        // Made absolute because the path is later noted among the recent sheets, where a relative
        // one would depend on the working folder.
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
    return chosen;
}
