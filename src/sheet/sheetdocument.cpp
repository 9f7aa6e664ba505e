/*
 * Opens a grade sheet file into the document's table and saves it back. open parses into a
 * separate table and moves it into place only when no fault was found, so a failed opening keeps
 * the former sheet and path. m_onDisk carries the last known file content from open to save, where
 * it shows whether writing is needed and whether the file has changed meanwhile. Without an m_user
 * each question counts as refused.
 */
#include "sheet/sheetdocument.h"

#include "common/codec.h"
#include "common/text.h"
#include "options/programoptions.h"
#include "sheet/sheetrecovery.h"

#include <QFileInfo>

SheetDocument::SheetDocument(const ProgramOptions& options) : m_options(options) { reset(); }

namespace {
// The table of a class without a file: its four fixed columns and one spare row.
void makeEmpty(GradeSheet& sheet) {
    sheet.ResetTable(4, SheetLayout::RowHeight);
    sheet.EnsureSpareRow();
    sheet.setCurrent(SheetLayout::NameCol, 1);
}
} // namespace

// Only the table is reset; the path, the lock and the remembered file content stay.
void SheetDocument::reset() {
    m_sheet.ClearCells();
    makeEmpty(m_sheet);
}

SheetOpening SheetDocument::LoadBytes(const QByteArray& bytes, GradeSheet& sheet) {
    sheet = GradeSheet();
    makeEmpty(sheet);
    const SheetBytesLoad load = LoadSheetBytes(sheet, bytes);
    SheetOpening r;
    r.utf8 = load.utf8;
    r.lastCol = load.report.lastCol;
    r.lastRow = load.report.lastRow;
    // The first fault found wins: a foreign character is reported even if the text is no sheet
    // either. Empty bytes are not a fault and give an empty sheet.
    if (!load.foreign.isEmpty()) {
        r.fault = SheetOpenFault::ForeignChar;
        r.error = load.foreign;
    } else if (!bytes.isEmpty() && !load.report.isSheet) {
        r.fault = SheetOpenFault::NotASheet;
    } else if (!load.report.fits()) {
        r.fault = SheetOpenFault::BeyondTable;
    }
    sheet.RenumberRows();
    sheet.PadHeaders();
    return r;
}

SheetOpening SheetDocument::open(const QString& path, Mode mode) {
    SheetOpening r;
    r.path = path;
    const ReadResult file = ReadWholeFile(path, SheetFileByteLimit);
    r.exists = file.exists;
    if (file.refusal == ReadRefusal::TooLarge) {
        r.fault = SheetOpenFault::TooLarge;
        return r;
    }
    // A missing file is no error: it goes on with empty bytes and opens as an empty sheet.
    if (file.exists && !file.ok) {
        r.fault = SheetOpenFault::Unreadable;
        r.error = file.error;
        return r;
    }
    // A working copy that recovery may replace, while file.data stays what was read from the disk.
    QByteArray bytes = file.data;
    QStringList leftovers;
    if (mode == Mode::Edit) {
        // The lock comes before recovery because m_shared decides there whether copies may be
        // discarded.
        m_shared = m_lock.acquire(path) == DocumentLock::Outcome::HeldElsewhere;
        if (m_shared && !(m_user && m_user->openSheetHeldElsewhere(path))) {
            m_shared = false;
            r.fault = SheetOpenFault::Declined;
            return r;
        }
        leftovers = offerRecovery(path, bytes);
    }
    GradeSheet loaded;
    const SheetOpening text = LoadBytes(bytes, loaded);
    bytes = QByteArray();
    r.fault = text.fault;
    r.error = text.error;
    r.utf8 = text.utf8;
    r.lastCol = text.lastCol;
    r.lastRow = text.lastRow;
    if (!r.ok()) {
        if (mode == Mode::Edit) m_lock.release();
        m_shared = false;
        return r;
    }
    // Waits until the sheet has loaded, so that a failed opening does not cost the user the
    // recovery copies.
    if (mode == Mode::Edit) DiscardLeftovers(leftovers, &IsSheetFileStart);
    m_sheet = std::move(loaded);
    m_path = path;
    // Remembers the bytes read from the file, not a recovered copy, so the next save sees the
    // recovered content as different and writes it.
    if (mode == Mode::Edit) m_onDisk.remember(path, file.data);
    return r;
}

// May replace bytes with a recovered copy. Returns the copies that open is to discard after a
// successful load.
QStringList SheetDocument::offerRecovery(const QString& path, QByteArray& bytes) {
    const QStringList leftovers = SaveLeftovers(path);
    // While another window may be saving, its copies are offered but not discarded.
    const QStringList discard = m_shared ? QStringList() : leftovers;
    // A non-empty file that is no sheet text gets no offer; an empty or missing one does.
    if (!bytes.isEmpty() && !IsSheetText(DecodeWin1250(bytes))) return discard;
    // A whole copy that is newer than the sheet and differs is offered back.
    const QDateTime sheetTime = QFileInfo(path).lastModified();
    for (const QString& copy : leftovers) {
        const ReadResult c = ReadWholeFile(copy);
        if (!c.ok || c.data == bytes || !IsCompleteSheetFile(c.data)) continue;
        // An equal time does not count as newer. If the sheet itself is missing, the age does not
        // matter.
        if (QFileInfo::exists(path) && QFileInfo(copy).lastModified() <= sheetTime) continue;
        const User::Answer answer = m_user ? m_user->recoverSheetCopy(copy, path, m_shared) : User::Answer::No;
        // The empty list keeps all copies, whereas after No they are still handed over for
        // discarding.
        if (answer == User::Answer::Abandon) return {};
        if (answer == User::Answer::Yes) bytes = c.data;
        break; // only the newest such copy is offered
    }
    return discard;
}

SheetSave SheetDocument::save() {
    // Runs even if nothing is written in the end, so the window is told about the altered table
    // right after it.
    NormaliseSheet(m_sheet, m_options.START_SzerKol);
    if (m_user) m_user->sheetNormalised();
    SheetSave s;
    s.result.path = m_path;
    if (Trim(m_path).isEmpty()) return s;
    const QByteArray bytes = SheetFileBytes(m_sheet);
    s.content = qHash(bytes);
    // Comes before the question about a changed file, so the user is not asked when there is
    // nothing to write.
    if (m_onDisk.wouldWriteSame(bytes)) {
        s.unchanged = true;
        return s;
    }
    if (m_onDisk.changedOnDisk() && !(m_user && m_user->replaceChangedSheet(m_path))) {
        s.declined = true;
        s.result.ok = false;
        s.result.error = QStringLiteral("Plik zmieniony przez inny program pozostawiono bez zmian.");
        return s;
    }
    s.result = WriteFileAtomically(m_path, bytes, FileMark::Plain);
    // Remembered only after success; after a failure the next save still compares with the older
    // content and tries again.
    if (s.result.ok) m_onDisk.remember(m_path, bytes);
    return s;
}

bool SheetDocument::tell(const SheetSave& s) {
    if (s.result.ok) {
        m_lastFailure.clear();
        return true;
    }
    // Path, error and content hash together identify a failure, so repeated saves of the same
    // content report it once. New content or a success in between lets it be reported again. A
    // declined save returns false without a message.
    const QString failure =
        s.result.path + QLatin1Char('\n') + s.result.error + QLatin1Char('\n') + QString::number(s.content);
    if (!s.declined && failure != m_lastFailure) {
        m_lastFailure = failure;
        if (m_user) m_user->sheetSaveFailed(s.result);
    }
    return false;
}

void SheetDocument::close() { m_lock.release(); }
