// Screenshots of the conference tab for a class with every kind of mark,
// scrolled through the whole form: shots_conferencetab OUTPUT_FOLDER.
#include "common/clock.h"
#include "conference/conferencelists.h"
#include "conference/conferencetab.h"
#include "conference/maskedit.h"
#include "options/completingcombobox.h"
#include "sheet/sheetview.h"
#include "sheetbuilder.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>

// Fills a conference form from a fixture sheet, saves and reloads it, then grabs the window as
// numbered PNG files while scrolling from top to bottom. A last picture is taken after the focus
// has moved between fields and a list button has been clicked. The order matters: the clock and
// the option lists are set before the tab is built, and the window must be exposed before anything
// is grabbed, or the run ends with 1.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/conftab-shots");
    QDir().mkpath(out);
    Clock::setFixedToday(QDate(2011, 2, 15));
    QTemporaryDir dir;
    ProgramOptions& options = Options();
    options.SLO_Klasa = {"3a", "3b"};
    options.SLO_Nauczyciel = {"Anna Kowalska", "Jan Nowak"};

    ConferenceTab tab(options);
    tab.resize(1400, 900);
    tab.show();
    if (!QTest::qWaitForWindowExposed(&tab)) return 1;
    const GradeSheet sheet = LoadFixtureSheet("sheet_class_marks.txt");
    const QString path = dir.filePath("klasa.mrw");
    tab.RefreshConferenceForm(sheet, path);

    // A few typed entries, as a user would leave them.
    tab.CompletingComboBoxKlasa->setEditText("3b");
    tab.CompletingComboBoxWychowawca->setEditText("Anna Kowalska");
    tab.MaskEditDataStanKlasyDziewczat1->setMaskedText("5");
    tab.MaskEditDataStanKlasyChlopcow1->setMaskedText("4");
    tab.meSredniaFrekwencja->setMaskedText("95,5");
    AddLeaver(tab.form().StringGridKtoPrzerwalNaukePowod, "Zięba Piotr", "zmiana szkoły", true);
    SetTeacherRemarks(tab.form().StringGridUzasadnienieOcenyNiedostatecznej, 1, "Anna Kowalska", {"brak zadań, nieobecności"});
    SetBehaviourJustification(tab.form().sbUczenZachowanieWzorowe, 1, {"pomoc koleżeńska"});
    // After a successful save the pictures show the form as reloaded; otherwise the entries stay
    // as typed.
    if (tab.SaveConferenceForm().ok) tab.RefreshConferenceForm(sheet, path);

    QScrollBar* bar = tab.ScrollBox1->verticalScrollBar();
    int i = 0;
    // Neighbouring pictures overlap by 40 pixels. The bar clamps its value, so with a viewport of
    // 840 and a maximum of 1700 the stops are 0, 800, 1600 and 1700, and the loop ends there. A
    // form that needs no scrolling gives one picture.
    for (int y = 0;; y += tab.ScrollBox1->viewport()->height() - 40) {
        bar->setValue(y);
        QApplication::processEvents();
        tab.grab().save(QStringLiteral("%1/conftab-%2.png").arg(out).arg(++i, 2, 10, QLatin1Char('0')));
        if (bar->value() >= bar->maximum()) break;
    }

    // The refused-candidate label and a who-left entry being corrected.
    bar->setValue(0);
    // Keyboard focus reaches a widget only in an active window, and the steps below depend on
    // focus changes.
    tab.activateWindow();
    QTest::qWaitForWindowActive(&tab);
    tab.CompletingComboBoxWychowawca->setFocus();
    // A name outside SLO_Nauczyciel, left in the box when the grid takes the focus.
    tab.CompletingComboBoxWychowawca->setEditText("Jan Zorbiak-Ilko");
    tab.StringGridKtoPrzerwalNaukePowod->setFocus();
    tab.StringGridKtoPrzerwalNaukePowod->setCurrentIndex(tab.StringGridKtoPrzerwalNaukePowod->model()->index(0, 1));
    tab.UpdateListButtons();
    QTest::mouseClick(tab.ButtonKtoPrzerwalNaukePowodP, Qt::LeftButton);
    QApplication::processEvents();
    tab.grab().save(QStringLiteral("%1/conftab-%2-correction.png").arg(out).arg(++i, 2, 10, QLatin1Char('0')));
    return 0;
}
