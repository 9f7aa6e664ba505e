#pragma once
// The open grade sheet as a document: the file read with its bounds and
// decoding rules, the lock held while it is open, what was last read or
// written (to see another writer's change), the atomic save and the note of
// the failure last told. Every outcome is a value; the questions go to a
// SheetDocument::User, which the window implements. Qt Core only.
#include "common/files.h"
#include "common/safekeeping.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetfile.h"

#include <QString>
#include <QStringList>

struct ProgramOptions;

// Why a sheet was not opened.
enum class SheetOpenFault {
    None,
    TooLarge,     // more bytes than any sheet of the table's bounds
    Unreadable,   // the path exists but cannot be read (error: the system's reason)
    Declined,     // another window holds the lock and the user chose not to open it
    ForeignChar,  // UTF-8 with a character Windows-1250 lacks (error: what and where)
    NotASheet,    // text that is not a sheet
    BeyondTable,  // a sheet reaching beyond the table (lastCol, lastRow)
};

struct SheetOpening {
    SheetOpenFault fault = SheetOpenFault::None;
    QString path;
    QString error;
    bool exists = false; // a file was there (a missing one opens an empty sheet)
    bool utf8 = false;   // read as UTF-8; it is written back in Windows-1250
    int lastCol = -1;    // how far the text reaches (see SheetTextReport)
    int lastRow = -1;
    bool ok() const { return fault == SheetOpenFault::None; }
};

// What a save of the sheet did.
struct SheetSave {
    FileResult result;      // result.path is the sheet's; !ok on a failure or a refusal
    bool unchanged = false; // the file already holds these bytes: nothing written
    bool declined = false;  // the file changed on disk and the user kept it
    size_t content = 0;     // a hash of the bytes meant for the file
};

class SheetDocument {
public:
    // The questions and notices the document needs answered or shown.
    class User {
    public:
        virtual ~User() = default;
        // Another window holds the sheet's lock: open it all the same?
        virtual bool openSheetHeldElsewhere(const QString& path) = 0;
        // A whole copy of an interrupted save, newer than the file: take it?
        // `shared`: the copies stay (another window may be saving). Abandon:
        // the program ended while asking; nothing is decided, every copy stays.
        enum class Answer { Yes, No, Abandon };
        virtual Answer recoverSheetCopy(const QString& copy, const QString& path, bool shared) = 0;
        // The file changed since it was read or written: replace it?
        virtual bool replaceChangedSheet(const QString& path) = 0;
        // A save failed in a way not told before.
        virtual void sheetSaveFailed(const FileResult& failure) = 0;
        // The save put the fixed headers and widths in place: the grid shows them.
        virtual void sheetNormalised() {}
    };

    // Edit: the lock taken, the copies an interrupted save left offered and
    // cleared. ReadOnly: the file only read (the command line).
    enum class Mode { Edit, ReadOnly };

    explicit SheetDocument(const ProgramOptions& options);
    SheetDocument(const SheetDocument&) = delete;
    SheetDocument& operator=(const SheetDocument&) = delete;

    void setUser(User* user) { m_user = user; }

    // The empty sheet shown before a file is opened.
    void reset();
    // Opens the file: read within SheetFileByteLimit, locked, a newer whole
    // copy offered, decoded (Windows-1250, or UTF-8 a text editor wrote) and
    // loaded as start-up loads it; the copies a save of it left are cleared.
    // On a fault the document keeps its sheet and path and holds no lock.
    SheetOpening open(const QString& path, Mode mode = Mode::Edit);
    // The start-up sequence of a sheet's bytes: an empty sheet, the cells
    // loaded, rows renumbered, headers padded. The faults of the text only.
    static SheetOpening LoadBytes(const QByteArray& bytes, GradeSheet& sheet);

    // Fixed headers and widths set, then the sheet written atomically unless
    // the file already holds it; a file changed on disk is replaced only when
    // the user says so.
    SheetSave save();
    // A save's failure told to the user unless it is the failure told last
    // (same file, reason and content) or one the user chose; true when saved.
    bool tell(const SheetSave& save);
    // save() and tell() in one.
    bool saveTold() { return tell(save()); }
    // The lock given up (the program ends).
    void close();

    GradeSheet& sheet() { return m_sheet; }
    const GradeSheet& sheet() const { return m_sheet; }
    QString path() const { return m_path; }
    // Opened although another window holds the lock.
    bool shared() const { return m_shared; }
    bool locked() const { return m_lock.held(); }

private:
    QStringList offerRecovery(const QString& path, QByteArray& bytes);

    const ProgramOptions& m_options;
    User* m_user = nullptr;
    GradeSheet m_sheet;
    QString m_path;
    DocumentLock m_lock;
    bool m_shared = false;
    FileSnapshot m_onDisk;
    QString m_lastFailure; // path, reason and content of the failure last told
};
