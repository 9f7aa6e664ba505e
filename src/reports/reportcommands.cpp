/*
 * Writes the text, HTML and spreadsheet reports along one path: the target is trimmed, checked by
 * CheckReportTarget and only then replaced through WriteReplacingLeftovers with the mark of its
 * kind. WriteTextReport, WriteHtmlReport and WriteSpreadsheet compose the bytes first and go
 * through WriteReportFile; the path helpers derive targets from a sheet's path or a chosen name.
 */
#include "reports/reportcommands.h"

#include "common/safekeeping.h"
#include "common/text.h"
#include "reports/commandline.h"
#include "reports/reportguard.h"

#include <QFileInfo>
#include <thread>

FileMark ReportFileMark(ReportKind kind) {
    return kind == ReportKind::Spreadsheet ? FileMark::Plain : FileMark::ReadOnly;
}

QByteArray ReportBytes(ReportKind kind, const ClassDocument& doc, const ProgramOptions& options, const QDate& today) {
    switch (kind) {
    case ReportKind::Text: return TextReportBytes(doc.form, doc.summary);
    case ReportKind::Html: return HtmlReportBytes(doc.form, doc.summary, today);
    case ReportKind::Spreadsheet: return SpreadsheetBytes(doc.sheet, doc.counts, doc.summary, options);
    }
    return QByteArray();
}

FileResult WriteReportFile(ReportKind kind, const QString& path, const QByteArray& bytes) {
    const QString p = Trim(path);
    // A blank path ends here with a default FileResult: nothing is checked or written.
    if (p.isEmpty()) return FileResult{};
    if (const FileResult refused = CheckReportTarget(p); !refused.ok) return refused;
    return WriteReplacingLeftovers(p, bytes, ReportFileMark(kind));
}

FileResult WriteReportFile(ReportKind kind, const QString& path, const std::function<QByteArray()>& make) {
    const QString p = Trim(path);
    if (p.isEmpty()) return FileResult{};
    FileResult checked;
    // The check runs beside make(), which stays on the calling thread. The result is read only
    // after join(), so the two threads never touch it at once; a refusal throws the composed bytes
    // away.
    std::thread check([&] { checked = CheckReportTarget(p); });
    const QByteArray bytes = make();
    check.join();
    if (!checked.ok) return checked;
    return WriteReplacingLeftovers(p, bytes, ReportFileMark(kind));
}

// A result without a path has no file to open, even when ok is set.
bool MayOpenReport(const FileResult& written) { return written.ok && !written.path.isEmpty(); }

QString TextReportTarget(const QString& chosenName) {
    const QString name = Trim(chosenName);
    if (name.isEmpty()) return QString();
    const QString txt = QStringLiteral(".txt");
    // raport becomes raport.txt and raport.doc becomes raport.doc.txt, while raport.txt stays.
    return SameTextCI(QStringView(name).right(txt.size()), txt) ? name : name + txt;
}

namespace {
QString besideSheet(const QString& sheetPath, const char* suffix) {
    const QString sheet = Trim(sheetPath);
    // An empty sheet path stays empty, and WriteReportFile then writes nothing.
    if (sheet.isEmpty()) return QString();
    // The folder is made absolute: klasy/3b.txt seen from /home/u gives /home/u/klasy/3b.htm for
    // the suffix .htm.
    return QFileInfo(sheet).absolutePath() + QLatin1Char('/') + FileStem(sheet) + QLatin1String(suffix);
}
} // namespace

QString HtmlReportPath(const QString& sheetPath) { return besideSheet(sheetPath, ".htm"); }
QString SpreadsheetPath(const QString& sheetPath) { return besideSheet(sheetPath, ".csv"); }

FileResult WriteTextReport(const QString& target, const ConferenceForm& form, const ClassificationSummary& summary) {
    return WriteReportFile(ReportKind::Text, target, TextReportBytes(form, summary));
}

FileResult WriteHtmlReport(const QString& path, const ConferenceForm& form, const ClassificationSummary& summary,
                           const QDate& today) {
    return WriteReportFile(ReportKind::Html, path, HtmlReportBytes(form, summary, today));
}

FileResult WriteSpreadsheet(const QString& path, const GradeSheet& sheet, const GradeCounts& counts,
                            const ClassificationSummary& summary, const ProgramOptions& options) {
    return WriteReportFile(ReportKind::Spreadsheet, path, SpreadsheetBytes(sheet, counts, summary, options));
}
