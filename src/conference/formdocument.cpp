/*
 * Saves the form without silently replacing another program's change. A read or a successful save
 * sets the snapshot m_onDisk; write compares the disk with it and calls the caller's question when
 * they differ. A refused or failed save keeps the form's bytes in m_unsaved until a later save
 * succeeds or the path changes.
 */
#include "conference/formdocument.h"

#include "common/text.h"
#include "conference/conferenceform.h"

void FormDocument::setPath(const QString& path) {
    if (path == m_path) return;
    m_unsaved.clear();
    m_onDisk.forget();
    m_path = path;
}

void FormDocument::remember(const FileResult& load) {
    // A fresh read ends the earlier refusal, so UnlessKept will ask again at the next conflict.
    m_declined.clear();
    m_declinedDisk.forget();
    if (!load.ok || load.path.isEmpty()) {
        m_onDisk.forget();
        return;
    }
    const ReadResult file = ReadWholeFile(load.path);
    m_onDisk.remember(load.path, file.ok ? file.data : QByteArray());
}

FormDocument::Write FormDocument::write(const ConferenceForm& form, Ask ask,
                                        const std::function<bool(const QString& path)>& replace) {
    Write w;
    const QString path = Trim(m_path);
    const bool mayWrite = !path.isEmpty() && MayWriteConferenceFile(form, path);
    const QByteArray bytes = mayWrite ? ConferenceFileBytes(form) : QByteArray();
    if (mayWrite && m_onDisk.changedOnDisk()) {
        const bool keptBefore = ask == Ask::UnlessKept && bytes == m_declined && !m_declinedDisk.changedOnDisk();
        // The order matters: replace, which may put a question to the user, runs only when neither
        // Never nor an earlier refusal has settled the answer.
        if (ask == Ask::Never || keptBefore || !replace(path)) {
            w.declined = true;
            w.result.ok = false;
            w.result.path = path;
            w.result.error = QStringLiteral("Plik zmieniony przez inny program pozostawiono bez zmian.");
            if (ask != Ask::Never) {
                m_declined = bytes;
                m_declinedDisk.remember(path, ReadWholeFile(path).data);
            }
            m_unsaved = bytes;
            return w;
        }
    }
    w.result = SaveConferenceForm(form, path);
    if (!mayWrite) return w; // nothing to write, or the refusal over a file not read
    if (w.result.ok) {
        m_onDisk.remember(path, bytes);
        m_unsaved.clear();
        m_declined.clear();
        m_declinedDisk.forget();
    } else {
        m_unsaved = bytes;
    }
    return w;
}
