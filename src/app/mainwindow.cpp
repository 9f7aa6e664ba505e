#include "app/mainwindow.h"

#include "common/appdirs.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/recentsheets.h"
#include "common/text.h"
#include "conference/classdocument.h"
#include "conference/conferencetab.h"
#include "conference/countstab.h"
#include "conference/statisticsdialog.h"
#include "options/optionsdialog.h"
#include "options/pickerdialog.h"
#include "options/programoptions.h"
#include "options/remarkdialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), m_doc(Options()) {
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
    m_doc.setUser(this);
    TabSheet1 = new SheetTab(m_doc);
    TabSheet2 = new CountsTab;
    // The third tab's controls are made once the window is on screen.
    TabSheet3 = new ConferenceTab(Options(), nullptr, ConferenceTab::FormBuild::OnFirstUse);
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet3->setSheetDocument(&m_doc);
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
    connect(TabSheet2, &CountsTab::countTableLeft, this, [this] {
        if (m_startedUp && PageControl1->widget(PageControl1->currentIndex()) != TabSheet3)
            TabSheet3->ConferenceFieldExit();
    });
    buildTabKeys();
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

TForm1::~TForm1() {
    // The grids read the document's sheet: they go before it does.
    delete takeCentralWidget();
}

void TForm1::updateCaption() { setWindowTitle(MainCaption(m_doc.path(), PageControl1->tabText(PageControl1->currentIndex()))); }

QString TForm1::ConferencePathFor(const QString& sheetPath) { return ConferenceFilePath(sheetPath); }


void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Start-up runs once the window is on screen, behind its file dialog.
        QTimer::singleShot(0, this, &TForm1::FormShow);
        if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        // First on screen: what waited for it comes on the next turn.
        watched->removeEventFilter(this);
        QTimer::singleShot(0, this, &TForm1::windowOnScreen);
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormShow() {
    PageControl1->blockSignals(true);
    PageControl1->setCurrentIndex(0);
    PageControl1->blockSignals(false);

    m_doc.reset();
    TabSheet1->syncGrid();
    PageControl1->setTabVisible(2, false);
    TabSheet3->ResetTypedFields();

    const QString chosen = chooseStartupSheet();
    if (chosen.isEmpty() || !openSheetFile(chosen)) {
        endProgram();
        return;
    }
    m_openedSheet = chosen;
    finishStartUp();
    // A window kept off screen (another desktop, minimised) finishes all the same.
    QTimer::singleShot(kStartUpWaitMs, this, &TForm1::windowOnScreen);
}

void TForm1::windowOnScreen() {
    m_exposed = true;
    finishStartUp();
}

void TForm1::finishStartUp() {
    // The sheet open and the window on screen, in either order: the rest of
    // the start-up does not hold back the window's first showing.
    if (m_openedSheet.isEmpty() || !m_exposed || m_startedUp || m_ending) return;
    m_startedUp = true;
    NoteSheetOpened(m_openedSheet);
    fillRecentSheets();
    SaveSheet();
    PageControl1Change();
    activateWindow();
    // The third tab's controls are made on the next turn.
    QTimer::singleShot(0, TabSheet3, &ConferenceTab::EnsureForm);
}

bool TForm1::openSheetFile(const QString& path) {
    const SheetOpening opened = OpenClassSheet(m_doc, path);
    if (!opened.ok()) {
        tellOpenFault(opened);
        return false;
    }
    m_conferencePath = ConferencePathFor(path);
    updateCaption();
    if (opened.utf8) tellUtf8Sheet(path);
    if (Options().START_WyswietlOknoWprPrzedmUczniow) {
        TabSheet1->mm1_ZestawienieOcenWprowadzPrzedmiotyUczniowClick();
        m_doc.sheet().PadHeaders();
    }
    return true;
}

bool TForm1::SaveSheet() { return m_doc.saveTold(); }

QList<FileResult> TForm1::SaveAll(bool quiet) {
    QList<FileResult> failures;
    const SheetSave sheet = m_doc.save();
    if (!quiet) m_doc.tell(sheet);
    if (!sheet.result.ok) failures << sheet.result;
    // The conference form brought up to date from the sheet and its file, then
    // written. Its failures are reported by the tab unless the caller does.
    if (PageControl1->currentWidget() != TabSheet3) TabSheet3->RefreshConferenceForm(m_doc.sheet(), m_conferencePath, quiet);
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
        if (!m_doc.sheet().isCellBlank(SheetLayout::NameCol, 1) && !m_doc.sheet().isCellBlank(SheetLayout::FirstSubjectCol, 1))
            PageControl1->setTabVisible(2, true);
        TabSheet2->refresh(m_doc.sheet(), !PageControl1->isTabVisible(2));
        // The third tab's summary is made ahead, after this tab's painting.
        if (PageControl1->isTabVisible(2))
            QTimer::singleShot(0, this, [this] {
                if (PageControl1->currentWidget() == TabSheet2) TabSheet3->PrepareSummary(m_doc.sheet());
            });
    } else if (page == TabSheet3) {
        menuStack->setCurrentWidget(MainMenu3);
        TabSheet3->RefreshConferenceForm(m_doc.sheet(), m_conferencePath);
        if (m_frmStatystykaKlas) m_frmStatystykaKlas->setStatistics(TabSheet3->summary().ClassStatisticsTable);
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (m_ending || FormCloseQuery()) {
        event->accept();
        if (m_startedUp) rememberPlace();
        if (!m_ending) {
            m_ending = true;
            m_doc.close();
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
    m_doc.close();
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


void TForm1::takeFocusBack() { TabSheet1->takeFocusBack(); }
