/*
 * Answers the program's message boxes and its file, folder and colour dialogs from queues that a
 * test fills beforehand, without showing anything. Each request is recorded first and then takes
 * the oldest answer of its queue. A question without an answer fails the running test and gets a
 * fallback, so the caller can go on; answers still queued at destruction fail it too.
 */
#include "fakeplatform.h"

#include <QTest>

namespace {
QString dialogQuestion(const char* kind, const FileDialogRequest& request) {
    // One arg call fills in all four values, so a "%1" inside a title or filter is not taken for a
    // placeholder.
    return QStringLiteral("%1 \"%2\" (%3, %4)")
        .arg(QLatin1String(kind), request.title, request.fileName, request.filter);
}
} // namespace

FakePlatform::~FakePlatform() {
    // Done before the early return, so it also happens after a failed test.
    Platform::install(nullptr);
    // An answer left over was meant for a question that never came.
    if (!QTest::currentTestFunction() || QTest::currentTestFailed()) return;
    QStringList left;
    // Written in hexadecimal because the buttons are single-bit flags: QMessageBox::Yes appears as
    // 4000, not 16384.
    for (QMessageBox::StandardButton b : answers) left << QStringLiteral("box answer %1").arg(int(b), 0, 16);
    for (const QString& f : fileNames) left << QStringLiteral("file name \"%1\"").arg(f);
    for (const QString& f : folderNames) left << QStringLiteral("folder \"%1\"").arg(f);
    for (const QColor& c : colours) left << QStringLiteral("colour %1").arg(c.name());
    if (!left.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("Queued but never asked: ") + left.join(QStringLiteral(", "))), __FILE__,
                     __LINE__);
}

void FakePlatform::record(QMessageBox::Icon icon, const QString& caption, const QString& text,
                          QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    messages.append({icon, caption, text, buttons, defaultButton});
}

void FakePlatform::fail(const QString& what) {
    // Kept even when no test function is running and nothing can be failed.
    unanswered.append(what);
    // QTest::qFail only records the failure, so it is safe inside the nested
    // event loop of a dialog; the caller goes on with a harmless answer.
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

QMessageBox::StandardButton FakePlatform::messageBox(QWidget*, QMessageBox::Icon icon, const QString& caption,
                                                     const QString& text, QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton defaultButton) {
    record(icon, caption, text, buttons, defaultButton);
    // A queued answer goes to the next box even if that has a single button, so such a box uses up
    // an answer meant for a later question.
    if (!answers.isEmpty()) {
        const QMessageBox::StandardButton answer = answers.dequeue();
        if (!buttons.testFlag(answer))
            fail(QStringLiteral("Answer %1 is not a button of the box \"%2\"").arg(int(answer), 0, 16).arg(text));
        return answer;
    }
    // A box of one button asks nothing: it is acknowledged.
    const bool oneButton = buttons != QMessageBox::NoButton && (int(buttons) & (int(buttons) - 1)) == 0;
    // A single button is a single set bit: Ok is 0x400, and 0x400 & 0x3ff is 0, while Yes|No is
    // 0x14000 and leaves 0x10000. NoButton is excluded by name, since 0 would pass the bit test as
    // well.
    if (oneButton) return QMessageBox::StandardButton(int(buttons));
    fail(QStringLiteral("No answer queued for the question \"%1\"").arg(text));
    return defaultButton;
}

QString FakePlatform::openFileName(QWidget*, const FileDialogRequest& request) {
    fileDialogs.append(request);
    if (!fileNames.isEmpty()) return fileNames.dequeue();
    fail(QStringLiteral("No file name queued for the ") + dialogQuestion("open dialog", request));
    // An empty name is also what Qt's file dialogs return on cancelling; a test that wants a
    // cancelled dialog without a failure queues an empty string.
    return QString();
}

QString FakePlatform::saveFileName(QWidget*, const FileDialogRequest& request) {
    fileDialogs.append(request);
    // Open and save dialogs draw on the same queue, so names must be queued in the order in which
    // the dialogs come, whatever their kind.
    if (!fileNames.isEmpty()) return fileNames.dequeue();
    fail(QStringLiteral("No file name queued for the ") + dialogQuestion("save dialog", request));
    return QString();
}

QString FakePlatform::folderName(QWidget*, const FileDialogRequest& request) {
    folderDialogs.append(request);
    if (!folderNames.isEmpty()) return folderNames.dequeue();
    fail(QStringLiteral("No folder queued for the folder dialog \"%1\" (%2)").arg(request.title, request.directory));
    return QString();
}

QColor FakePlatform::pickColor(QWidget*, const QColor& initial) {
    colourDialogs.append(initial);
    if (!colours.isEmpty()) return colours.dequeue();
    fail(QStringLiteral("No colour queued for the colour dialog (starting at %1)").arg(initial.name()));
    // An invalid colour, as QColorDialog::getColor returns when cancelled.
    return QColor();
}

bool FakePlatform::startNewInstance(const QString& sheet) {
    // Nothing is started: the call is counted, its sheet noted and success reported.
    ++instancesStarted;
    instanceSheets.append(sheet);
    return true;
}

bool FakePlatform::openDocument(const QString& path) {
    openedDocuments.append(path);
    // The test chooses the outcome through openSucceeds; the path is recorded either way.
    return openSucceeds;
}
