/*
 * Decides whether a report would overwrite data that has to stay, and turns that verdict into a
 * refused write result. The checks by name come first and hold even when no such file exists; only
 * a regular file that passes them is opened and judged by its text. CheckReportTarget adds the
 * wording for the user and writes nothing itself.
 */
#include "reports/reportguard.h"

#include "common/codec.h"
#include "common/text.h"
#include "options/programoptions.h"
#include "reports/commandline.h"
#include "sheet/sheetfile.h"

#include <QFileInfo>

QString KeptFile::what() const {
    switch (kind) {
    case Sheet: return QStringLiteral("zestawienie ocen");
    case ConferenceForm: return QStringLiteral("plik formularza konferencji (.mrw)");
    case OptionsFile: return QStringLiteral("plik opcji");
    case Unreadable: return QStringLiteral("plik, którego nie można odczytać");
    case None: break;
    }
    return QString();
}

KeptFile KeptFileAt(const QString& path, const QString& optionsPath) {
    const QString p = Trim(path);
    if (p.isEmpty()) return {};
    const QString mrw = QStringLiteral(".mrw");
    if (SameTextCI(QStringView(p).right(mrw.size()), mrw)) return {KeptFile::ConferenceForm, {}};
    const QString key = FileKey(p);
    for (const QString& options : {Trim(optionsPath), OptionsFilePath()})
        if (!options.isEmpty() && FileKey(options) == key) return {KeptFile::OptionsFile, {}};
    const QFileInfo fi(p);
    // A FIFO or a device is never opened: reading it could hang.
    if (!fi.isFile()) return {};
    const ReadResult read = ReadWholeFile(p);
    // A file that is missing, or vanished after the check above, is free to write;
    // CheckReportTarget ignores the error text of a None result.
    if (!read.ok) return {read.exists ? KeptFile::Unreadable : KeptFile::None, read.error};
    if (IsSheetText(DecodeWin1250(read.data))) return {KeptFile::Sheet, {}};
    return {};
}

FileResult CheckReportTarget(const QString& path, const QString& optionsPath) {
    FileResult r;
    r.path = path;
    const KeptFile kept = KeptFileAt(path, optionsPath);
    // Relies on a default FileResult meaning success.
    if (!kept) return r;
    r.ok = false;
    r.error = QStringLiteral("Zapis zastąpiłby ") + kept.what();
    if (!kept.error.isEmpty()) r.error += QStringLiteral(" (") + kept.error + QLatin1Char(')');
    return r;
}
