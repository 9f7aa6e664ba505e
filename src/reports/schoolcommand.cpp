/*
 * Asks for one folder, reads the classes in it, and writes the school page and its CSV back into
 * that folder. Both output names are checked before anything is computed, so a refusal of either
 * one leaves the folder as it was. Messages follow the order of the work: write errors first, then
 * the files that could not be read, and last the files written.
 */
#include "reports/schoolcommand.h"

#include "common/clock.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "reports/reportcommands.h"
#include "reports/reportguard.h"
#include "reports/school.h"

#include <QApplication>
#include <QCursor>
#include <QDir>

namespace {
void showWriteFault(const FileResult& r) {
    ShowMessageBox(MessageError, QString(), QStringLiteral("Nie można zapisać pliku:\n%1\n\n%2").arg(r.path, r.error));
}
} // namespace

void ShowSchoolSummary(QWidget* parent, const QString& defaultFolder, const ProgramOptions& options) {
    FileDialogRequest request;
    request.title = QStringLiteral("Zestawienie szkoły - wybierz folder z zestawieniami ocen klas");
    request.directory = Trim(defaultFolder);
    const QString folder = Trim(Platform::instance().folderName(parent, request));
    if (folder.isEmpty()) return;

    // Override cursors form a stack, so this call needs its one matching restore, and the restore
    // has to come before the first box below or the user would answer it under a wait cursor.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const SchoolReading reading = ReadSchool({folder}, options);
    QApplication::restoreOverrideCursor();

    QStringList faults;
    // Notes of other kinds are dropped; the faults are kept for either the "no classes" box or the
    // later warning.
    for (const SchoolNote& n : reading.notes)
        if (n.kind == SchoolNote::Fault) faults.append(n.text);
    if (reading.classes.isEmpty()) {
        QString text = QStringLiteral("W folderze nie ma żadnego zestawienia ocen:\n") + folder;
        if (!faults.isEmpty()) text += QStringLiteral("\n\nNie wczytano:\n") + faults.join(QLatin1Char('\n'));
        ShowMessageBox(MessageWarning, QString(), text);
        return;
    }

    // Neither file is written when one of them would replace the tutor's data.
    bool refused = false;
    // The loop goes on after a refusal, so when both names are refused both are shown in one run.
    for (const QString& name : {SchoolHtmlName(), SchoolCsvName()}) {
        const FileResult r = CheckReportTarget(QDir(folder).filePath(name));
        if (r.ok) continue;
        showWriteFault(r);
        refused = true;
    }
    if (refused) return;

    const SchoolSummary summary = ComputeSchoolSummary(reading.classes, RankingSize(options));
    const SchoolFilesResult written = WriteSchoolFiles(folder, summary, options, Clock::today());
    for (const FileResult& r : {written.html, written.csv})
        if (!r.ok) showWriteFault(r);
    if (!faults.isEmpty())
        ShowMessageBox(MessageWarning, QString(),
                       QStringLiteral("Zestawienie szkoły pomija pliki, których nie wczytano:\n") +
                           faults.join(QLatin1Char('\n')));
    // Every written file is named, in one box; the page opens first where a
    // program can show it.
    QStringList files;
    for (const FileResult& r : {written.html, written.csv})
        if (MayOpenReport(r)) files.append(r.path);
    if (files.isEmpty()) return;
    QString text = QStringLiteral("Zapisano %1:\n%2").arg(files.size() > 1 ? QStringLiteral("pliki") : QStringLiteral("plik"),
                                                          files.join(QLatin1Char('\n')));
    // The page is opened before the box appears, so that a failure can still be added to the same
    // text. The left operand keeps openDocument from being called for a page that MayOpenReport
    // turns down.
    if (MayOpenReport(written.html) && !Platform::instance().openDocument(written.html.path))
        text += QStringLiteral("\n\nNie znaleziono programu, który by otworzył stronę.");
    ShowMessageBox(MessageInformation, QString(), text);
}
