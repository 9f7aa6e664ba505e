#include "reports/schoolcommand.h"

#include "common/appdirs.h"
#include "common/clock.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "reports/reportcommands.h"
#include "reports/school.h"

#include <QApplication>
#include <QCursor>

void ShowSchoolSummary(QWidget* parent, const QString& defaultFolder, const ProgramOptions& options) {
    FileDialogRequest request;
    request.title = QStringLiteral("Zestawienie szkoły - wybierz folder z zestawieniami ocen klas");
    request.directory = Trim(defaultFolder);
    const QString folder = Trim(Platform::instance().folderName(parent, request));
    if (folder.isEmpty()) return;

    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const SchoolReading reading = ReadSchool({folder}, options);
    QApplication::restoreOverrideCursor();

    QStringList faults;
    for (const SchoolNote& n : reading.notes)
        if (n.kind == SchoolNote::Fault) faults.append(n.text);
    if (reading.classes.isEmpty()) {
        QString text = QStringLiteral("W folderze nie ma żadnego zestawienia ocen:\n") + folder;
        if (!faults.isEmpty()) text += QStringLiteral("\n\nNie wczytano:\n") + faults.join(QLatin1Char('\n'));
        ShowMessageBox(MessageWarning, QString(), text);
        return;
    }

    const SchoolSummary summary = ComputeSchoolSummary(reading.classes, RankingSize(options));
    const SchoolFilesResult written = WriteSchoolFiles(ProgramDirPath(), summary, options, Clock::today());
    for (const FileResult& r : {written.html, written.csv})
        if (!r.ok)
            ShowMessageBox(MessageError, QString(), QStringLiteral("Nie można zapisać pliku:\n%1\n\n%2").arg(r.path, r.error));
    if (!faults.isEmpty())
        ShowMessageBox(MessageWarning, QString(),
                       QStringLiteral("Zestawienie szkoły pomija pliki, których nie wczytano:\n") +
                           faults.join(QLatin1Char('\n')));
    if (MayOpenReport(written.html)) Platform::instance().openDocument(written.html.path);
}
