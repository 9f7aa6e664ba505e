#pragma once
// The conference form's .mrw file as a document: what was last read or
// written (to see another writer's change), the form a save could not write
// (held over the file until a save succeeds) and the form the user chose not
// to write over a file changed on disk. The question is the caller's. Qt Core only.
#include "common/files.h"
#include "common/safekeeping.h"

#include <QByteArray>
#include <QString>
#include <functional>

struct ConferenceForm;

class FormDocument {
public:
    // The file of the form; another path forgets what was held for the old one.
    void setPath(const QString& path);
    QString path() const { return m_path; }
    // The form a save could not write (empty: none): a refresh reads it in
    // place of the file.
    const QByteArray& unsaved() const { return m_unsaved; }
    // The file as a refresh read it (or found none).
    void remember(const FileResult& load);
    // The file on disk holds these bytes, as last read or written.
    bool holds(const QByteArray& bytes) const { return m_onDisk.wouldWriteSame(bytes); }

    // Always: a changed file asked about. UnlessKept: not again for the same
    // form over the same file the user kept before. Never: kept without a question.
    enum class Ask { Always, UnlessKept, Never };
    struct Write {
        FileResult result;
        bool declined = false; // the changed file stays; the form is unsaved
    };
    // The form written; `replace` answers whether a file changed on disk is replaced.
    Write write(const ConferenceForm& form, Ask ask, const std::function<bool(const QString& path)>& replace);

private:
    QString m_path;
    QByteArray m_unsaved;
    FileSnapshot m_onDisk;       // the file as last read or written
    QByteArray m_declined;       // the form the user chose not to write over a changed file
    FileSnapshot m_declinedDisk; // that file, as it was then
};
