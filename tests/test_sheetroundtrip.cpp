// The sheet file over the states the commands reach: random sequences of the
// sheet commands on the model, each restart saving the sheet and loading it
// into a fresh one, which must hold every cell again.
#include "common/codec.h"
#include "common/text.h"
#include "sheet/gradeentry.h"
#include "sheet/gradesheet.h"
#include "sheet/sheetdocument.h"
#include "sheet/sheetfile.h"
#include "sheet/sheetimport.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

using namespace SheetLayout;

namespace {
const QString kNameWidth = QStringLiteral("299");

// The sheet as the main window has it after opening a file of these bytes
// and saving it once.
CellTable startedUp(const QByteArray& bytes) {
    CellTable t;
    if (!SheetDocument::LoadBytes(bytes, t).ok()) qFatal("the saved sheet does not open");
    NormaliseSheet(t, kNameWidth);
    return t;
}

bool rowBlank(const CellTable& t, int row) {
    for (int c = 0; c < t.ColCount(); ++c)
        if (!t.isCellBlank(c, row)) return false;
    return true;
}

bool columnBlank(const CellTable& t, int col) {
    for (int r = 0; r < t.RowCount(); ++r)
        if (!t.isCellBlank(col, r)) return false;
    return true;
}

// Empty when `back`, loaded from the file of `sheet`, shows the same cells.
// Completely empty rows and columns just before the spare row and column are
// not kept: the loaded sheet ends with its last filled row and column.
QString difference(const CellTable& sheet, const CellTable& back) {
    int rows = sheet.RowCount();
    while (rows > 2 && rowBlank(sheet, rows - 2)) --rows;
    int cols = sheet.ColCount();
    while (cols > FirstSubjectCol + 1 && columnBlank(sheet, cols - 2)) --cols;
    if (back.ColCount() != cols || back.RowCount() != rows)
        return QStringLiteral("loaded %1 x %2, saved %3 x %4, expected %5 x %6")
            .arg(back.ColCount())
            .arg(back.RowCount())
            .arg(sheet.ColCount())
            .arg(sheet.RowCount())
            .arg(cols)
            .arg(rows);
    for (int r = 0; r < std::max(rows, sheet.RowCount()); ++r) {
        for (int c = 0; c < std::max(cols, sheet.ColCount()); ++c) {
            const QString saved = r < sheet.RowCount() && c < sheet.ColCount() ? sheet.trimmedCell(c, r) : QString();
            const QString got = r < back.RowCount() && c < back.ColCount() ? back.cell(c, r) : QString();
            if (saved != got) return QStringLiteral("cell %1,%2: saved \"%3\", loaded \"%4\"").arg(c).arg(r).arg(saved, got);
        }
    }
    return QString();
}

const QStringList kSurnames = {QStringLiteral("Kowalski"), QStringLiteral("Nowak"), QStringLiteral("Żółć-Ęba"),
                               QStringLiteral("Zając"), QStringLiteral("Łukasik"), QStringLiteral("Nowak#1,=a")};
const QStringList kFirstNames = {QStringLiteral("Piotr"), QStringLiteral("Ewa"), QStringLiteral("Anna Maria"),
                                 QStringLiteral("Jan")};
const QStringList kSubjects = {QStringLiteral("Język polski"), QStringLiteral("matematyka"), QStringLiteral("Fizyka"),
                               QStringLiteral("Wiedza o społeczeństwie"), QStringLiteral("WF"),
                               QStringLiteral("Informatyka"), QStringLiteral("Chemia, rozszerzona")};
const QString kKeys = QStringLiteral("123456nN-xXa0 \b");

// One run of the program and its restarts, driven by a seeded generator.
class Session {
public:
    explicit Session(quint32 seed) : m_rng(seed), m_sheet(startedUp(QByteArray())) {}

    // One command; false with `failure` set when a restart lost something.
    bool step();
    bool restart();
    QString failure;
    QStringList log;
    int restarts = 0;

private:
    int pick(int n) { return int(m_rng.bounded(n)); }
    template <typename T>
    const T& pickOf(const QList<T>& list) { return list[pick(int(list.size()))]; }
    QString studentName() {
        QString n = pickOf(kSurnames) + QLatin1Char(' ') + pickOf(kFirstNames);
        return pick(6) == 0 ? LowerCase(n) : n;
    }
    void selectAnyCell() {
        m_sheet.setCurrent(pick(m_sheet.ColCount()), 1 + pick(m_sheet.RowCount() - 1));
        log << QStringLiteral("select %1,%2").arg(m_sheet.Col()).arg(m_sheet.Row());
    }
    void selectAnyRow() {
        m_sheet.setRow(1 + pick(m_sheet.RowCount() - 1));
        log << QStringLiteral("select row %1").arg(m_sheet.Row());
    }
    void selectAnyColumn() {
        m_sheet.setCol(FirstSubjectCol + pick(std::max(1, m_sheet.ColCount() - FirstSubjectCol)));
        log << QStringLiteral("select column %1").arg(m_sheet.Col());
    }
    bool onStudent() const { return !m_sheet.isCellBlank(NameCol, m_sheet.Row()); }
    bool onSubject() const { return m_sheet.Col() > BehaviourCol && !m_sheet.isCellBlank(m_sheet.Col(), 0); }
    // What every student, subject, bulk-entry and import command ends with.
    void finishCommand() {
        m_sheet.EnsureSpareRow();
        m_sheet.EnsureSpareColumn();
        m_sheet.RenumberRows();
        NormaliseSheet(m_sheet, kNameWidth);
    }
    void student(int mode) {
        const QString name = studentName();
        AddStudentToSheet(m_sheet, mode, name);
        log << QStringLiteral("student %1 \"%2\"").arg(mode).arg(name);
        NormaliseSheet(m_sheet, kNameWidth);
    }
    void subject(int mode) {
        const QString name = CapitaliseSubjectName(pickOf(kSubjects));
        AddSubjectToSheet(m_sheet, mode, name);
        log << QStringLiteral("subject %1 \"%2\"").arg(mode).arg(name);
        NormaliseSheet(m_sheet, kNameWidth);
    }
    void bulkEntry();
    void import();
    QString importText();

    QRandomGenerator m_rng;
    CellTable m_sheet;
};

void Session::bulkEntry() {
    QStringList subjects, students;
    for (int i = 1 + pick(5); i > 0; --i) AddToNameList(subjects, pickOf(kSubjects), false, pick(3) - 1);
    for (int i = 1 + pick(8); i > 0; --i) AddToNameList(students, studentName(), true, pick(3) - 1);
    ApplyBulkEntry(m_sheet, subjects, students);
    log << QStringLiteral("bulk [%1] [%2]").arg(subjects.join(QLatin1Char('|')), students.join(QLatin1Char('|')));
    finishCommand();
}

// Another sheet file, as a program may have left it: gaps in the headers,
// rows without a name, any order of lines, now and then a few stray lines,
// or a text that is not a sheet at all.
QString Session::importText() {
    if (pick(8) == 0) return QStringLiteral("Szanowni Państwo,\r\nw załączeniu oceny: 1,1#nie.\r\n");
    QStringList lines;
    const int cols = FirstSubjectCol + pick(6);
    const int rows = 1 + pick(8);
    static const char* const fixed[] = {"Nr", "Nazwisko i imię", "Zachowanie"};
    for (int c = 0; c <= cols; ++c) {
        QString header;
        if (c < FirstSubjectCol)
            header = QString::fromUtf8(fixed[c]);
        else if (c < cols && pick(4) != 0)
            header = SubjectHeader(pickOf(kSubjects)).mid(1);
        lines << QStringLiteral("%1,0#%2").arg(c).arg(header);
    }
    for (int r = 1; r <= rows + 1; ++r) {
        const bool named = r <= rows && pick(4) != 0;
        for (int c = 0; c <= cols; ++c) {
            QString text;
            if (c == NumberCol && named) text = QString::number(r);
            if (c == NameCol && named) text = studentName();
            if (c == BehaviourCol && named && pick(2)) text = BehaviourWord(1 + pick(6));
            if (c >= FirstSubjectCol && c < cols && r <= rows && pick(3)) text = kKeys.mid(pick(7), 1);
            lines << QStringLiteral("%1,%2#%3").arg(c).arg(r).arg(text);
        }
    }
    if (pick(3) == 0) {
        for (qsizetype i = lines.size() - 1; i > 0; --i) lines.swapItemsAt(i, pick(int(i) + 1));
    }
    if (pick(4) == 0) lines << QStringLiteral("1, %1#Nowak Ewa").arg(rows + 2) << QStringLiteral("notatka");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void Session::import() {
    const QString text = importText();
    const ImportResult r = ImportSheetText(m_sheet, text);
    log << QStringLiteral("import (%1 names, %2 headers): %3")
               .arg(r.names)
               .arg(r.headers)
               .arg(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")));
    if (r.isSheet) NormaliseSheet(m_sheet, kNameWidth);
    finishCommand();
}

bool Session::restart() {
    NormaliseSheet(m_sheet, kNameWidth);
    const QByteArray saved = SheetFileBytes(m_sheet);
    CellTable back;
    back.ResetTable(4, RowHeight);
    LoadCellsFromText(back, DecodeWin1250(saved));
    failure = difference(m_sheet, back);
    if (!failure.isEmpty()) return false;
    // The lines in any order give the same sheet.
    QStringList lines = SplitLines(DecodeWin1250(saved));
    for (qsizetype i = lines.size() - 1; i > 0; --i) lines.swapItemsAt(i, pick(int(i) + 1));
    CellTable shuffled;
    shuffled.ResetTable(4, RowHeight);
    LoadCellsFromText(shuffled, lines.join(QStringLiteral("\r\n")));
    if (SheetFileBytes(shuffled) != SheetFileBytes(back)) {
        failure = QStringLiteral("the lines in another order load another sheet");
        return false;
    }
    log << QStringLiteral("restart");
    ++restarts;
    m_sheet = startedUp(saved);
    // Once started up, the sheet is written and read back byte for byte.
    const QByteArray again = SheetFileBytes(m_sheet);
    if (SheetFileBytes(startedUp(again)) != again) {
        failure = QStringLiteral("a second restart changed the file");
        return false;
    }
    return true;
}

bool Session::step() {
    switch (pick(20)) {
    case 0:
    case 1:
    case 2:
    case 3: selectAnyCell(); break;
    case 4:
    case 5:
    case 6: {
        if (pick(2)) selectAnyCell();
        const QChar key = kKeys[pick(int(kKeys.size()))];
        const KeyEntryResult r = EnterKey(m_sheet, key);
        log << QStringLiteral("key %1").arg(key.unicode());
        // Typing on the spare row or column opens the dialog; it adds or is cancelled.
        if (r.followUp == KeyFollowUp::AddStudent && pick(2))
            student(EditAdd);
        else if (r.followUp == KeyFollowUp::AddSubject && SheetHasStudent(m_sheet) && pick(2))
            subject(EditAdd);
        else if (r.followUp != KeyFollowUp::None)
            NormaliseSheet(m_sheet, kNameWidth);
        break;
    }
    case 7:
    case 8:
    case 9: {
        // Delete, mostly on a name or a number.
        if (pick(3)) m_sheet.setCol(pick(2));
        DeleteCurrentCell(m_sheet);
        log << QStringLiteral("delete %1,%2").arg(m_sheet.Col()).arg(m_sheet.Row());
        break;
    }
    case 10: student(EditAdd); break;
    case 11:
        if (pick(2)) selectAnyRow();
        if (onStudent()) student(pick(2) ? EditCorrect : EditInsert);
        break;
    case 12:
        if (pick(2)) selectAnyRow();
        if (onStudent()) {
            m_sheet.DeleteCurrentRow();
            m_sheet.RenumberRows();
            log << QStringLiteral("delete student");
            NormaliseSheet(m_sheet, kNameWidth);
        }
        break;
    case 13:
        if (SheetHasStudent(m_sheet)) subject(EditAdd);
        break;
    case 14:
        if (pick(2)) selectAnyColumn();
        if (onSubject()) subject(pick(2) ? EditCorrect : EditInsert);
        break;
    case 15:
        if (pick(2)) selectAnyColumn();
        if (onSubject()) {
            m_sheet.DeleteCurrentColumn();
            log << QStringLiteral("delete subject");
            NormaliseSheet(m_sheet, kNameWidth);
        }
        break;
    case 16:
        if (!SheetHasStudent(m_sheet)) bulkEntry();
        break;
    case 17:
        if (!SheetHasStudent(m_sheet)) import();
        break;
    case 18: return restart();
    default: {
        // A row emptied of its name and number, as a tutor removing a student by hand.
        selectAnyCell();
        m_sheet.setCol(NameCol);
        DeleteCurrentCell(m_sheet);
        m_sheet.setCol(NumberCol);
        DeleteCurrentCell(m_sheet);
        log << QStringLiteral("delete name and number");
        break;
    }
    }
    return true;
}
} // namespace

class TestSheetRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void commandSequencesSurviveRestarts();
};

void TestSheetRoundTrip::commandSequencesSurviveRestarts() {
    constexpr quint32 firstSeed = 20261222;
    constexpr int sequences = 5000;
    constexpr int steps = 40;
    int restartsBetween = 0;
    for (int i = 0; i < sequences; ++i) {
        const quint32 seed = firstSeed + quint32(i);
        Session s(seed);
        bool ok = true;
        for (int k = 0; k < steps && ok; ++k) ok = s.step();
        restartsBetween += s.restarts;
        if (ok) ok = s.restart();
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("seed %1: %2\nafter:\n  %3")
                                 .arg(seed)
                                 .arg(s.failure, s.log.join(QStringLiteral("\n  ")))));
    }
    // The sequences restart often in between, not only at their end.
    QVERIFY(restartsBetween > sequences);
}

QTEST_APPLESS_MAIN(TestSheetRoundTrip)
#include "test_sheetroundtrip.moc"
