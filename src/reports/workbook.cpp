/*
 * Turns a class's grades, per-subject counts and classification into a three-sheet workbook and
 * puts it at a chosen path. WriteWorkbook checks the target, lets WorkbookBytes build the file in
 * a temporary folder and read it back, and passes the bytes on, so the library itself never
 * touches the user's path. The worksheets are filled through Sheet, which makes numeric cells of
 * text that reads as a number and remembers column widths, so finish has to follow the last cell.
 * The library assembles the file in workbook_close, and the locale guard has to live until then.
 */
#include "reports/workbook.h"

#include "common/safekeeping.h"
#include "common/text.h"
#include "reports/commandline.h"
#include "reports/reportguard.h"

#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <locale.h>
#include <xlsxwriter.h>

namespace {

// libxlsxwriter writes its numbers with the C library's printf, which takes
// the decimal separator of the locale (a comma in Polish, which makes the
// file unreadable): while one lives, this thread writes numbers in the "C"
// locale, its other categories as they were.
class PointNumbers {
public:
    // Calling uselocale with a null handle only reports the thread's current locale. It is
    // duplicated because newlocale may change or consume its base, which must not happen to a
    // locale still in use.
    PointNumbers() {
        const locale_t base = duplocale(uselocale(locale_t(nullptr)));
        if (base == locale_t(nullptr)) return;
        // On success newlocale takes over base, so it must not be freed here; on failure base is
        // untouched and still has to be released.
        m_locale = newlocale(LC_NUMERIC_MASK, "C", base);
        if (m_locale == locale_t(nullptr)) {
            freelocale(base);
            return;
        }
        m_previous = uselocale(m_locale);
    }
    // The earlier locale goes back first, because freeing a locale the thread still uses is
    // undefined. A null m_locale means the constructor changed nothing, so there is nothing to
    // undo.
    ~PointNumbers() {
        if (m_locale == locale_t(nullptr)) return;
        uselocale(m_previous);
        freelocale(m_locale);
    }
    // A copy would restore and free the same locale a second time.
    PointNumbers(const PointNumbers&) = delete;
    PointNumbers& operator=(const PointNumbers&) = delete;

private:
    // Owned by this object; null when the "C" numbers could not be set up.
    locale_t m_locale = locale_t(nullptr);
    // Borrowed from uselocale: restored in the destructor but not freed.
    locale_t m_previous = locale_t(nullptr);
};

// "5,67" or "95,50" as a number; false for any other text.
bool decimalValue(const QString& text, double& value) {
    // The digits after the comma are optional: "5", "5," and "5,67" match, while "5.67", "-5" and
    // an empty text do not.
    static const QRegularExpression number(QStringLiteral("^\\d+(,\\d*)?$"));
    if (!number.match(text).hasMatch()) return false;
    bool ok = false;
    QString dotted = text;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    if (dotted.endsWith(QLatin1Char('.'))) dotted.chop(1);
    value = dotted.toDouble(&ok);
    return ok;
}

// A grade "1" … "6" as its number; false for marks and other text.
bool gradeValue(const QString& text, double& value) {
    // Exactly one character is accepted, so "6" gives 6, while "5+", "0" and "10" are refused and
    // stay text in the sheet.
    if (text.size() != 1 || text[0] < QLatin1Char('1') || text[0] > QLatin1Char('6')) return false;
    value = text[0].unicode() - '0';
    return true;
}

// Digits only, without sign, space or separator: "12" gives 12, and "07" gives 7, losing its
// leading zero. An empty text is refused.
bool countValue(const QString& text, double& value) {
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    if (!digits.match(text).hasMatch()) return false;
    value = text.toDouble();
    return true;
}

// One worksheet: cells written through it, widths kept to fit the longest.
class Sheet {
public:
    // The worksheet and both formats belong to the workbook, so nothing is freed here, and a Sheet
    // must not be used after workbook_close.
    Sheet(lxw_workbook* book, const char* name, lxw_format* header, lxw_format* decimal)
        : m_ws(workbook_add_worksheet(book, name)), m_header(header), m_decimal(decimal) {}

    void header(int row, int col, const QString& text) { string(row, col, text, m_header); }
    void string(int row, int col, const QString& text, lxw_format* format = nullptr) {
        // An empty text without a format leaves no cell and does not affect the width; an empty
        // header goes on to the library because its format is still wanted.
        if (text.isEmpty() && !format) return;
        worksheet_write_string(m_ws, row, col, text.toUtf8().constData(), format);
        // The length is that of the QString, not of the UTF-8 bytes, so a Polish letter such as
        // "ą" counts once and not twice.
        fit(col, text.size());
    }
    void number(int row, int col, double value) {
        worksheet_write_number(m_ws, row, col, value, nullptr);
        fit(col, QString::number(value).size());
    }
    void decimal(int row, int col, double value) {
        worksheet_write_number(m_ws, row, col, value, m_decimal);
        // Measured as the cell will look with its two decimals: 5.666 counts as the four
        // characters of 5.67.
        fit(col, QString::number(value, 'f', 2).size());
    }
    // A count as a number; any other text as text.
    void count(int row, int col, const QString& text) {
        double v = 0;
        if (countValue(text, v)) number(row, col, v);
        else string(row, col, text);
    }
    // An average or attendance as a number with two decimals; other text as text.
    void average(int row, int col, const QString& text) {
        double v = 0;
        if (decimalValue(text, v)) decimal(row, col, v);
        else string(row, col, text);
    }
    // Bold, frozen first row and every column as wide as its longest text.
    void finish() {
        worksheet_freeze_panes(m_ws, 1, 0);
        // The factor and the 2 leave some room around the text: 20 characters give a width of 24.
        // Three characters or fewer end at the lower bound of 6, and 71 or more at the upper bound
        // of 80, so one long text cannot push the other columns out of view.
        for (int c = 0; c < m_widths.size(); ++c)
            worksheet_set_column(m_ws, c, c, std::clamp(m_widths[c] * 1.1 + 2, 6.0, 80.0), nullptr);
    }

private:
    void fit(int col, qsizetype length) {
        // Columns passed over are filled with 0, so a column that got no text still receives the
        // smallest width in finish.
        if (m_widths.size() <= col) m_widths.resize(col + 1, 0);
        m_widths[col] = std::max(m_widths[col], double(length));
    }
    lxw_worksheet* m_ws;
    lxw_format* m_header;
    lxw_format* m_decimal;
    QList<double> m_widths;
};

// The subject columns as the spreadsheet file takes them: all but the spare
// last one, which counts only with a header.
int subjectEnd(const GradeSheet& sheet) {
    // The result is an exclusive end. With ten columns it is 9 when the header of column 9 is
    // blank and 10 when it is filled. A sheet without columns gives -1, and the loops that use it
    // do not run.
    const int lastCol = sheet.ColCount() - 1;
    return lastCol >= 0 && !sheet.isCellBlank(lastCol, 0) ? lastCol + 1 : lastCol;
}

// The header row and the pupil rows walk the columns in the same order, each with its own running
// col, so a column added to one has to be added at the same place in the other. Counts are taken
// from the row of perPupil with the same index as the sheet's row, so the two tables must
// correspond row by row.
void writeGrades(Sheet& ws, const GradeSheet& sheet, const GradeCounts& counts, const ClassificationSummary& summary) {
    const CellTable& perPupil = counts.StringGridLiczbaOcen2;
    const int end = subjectEnd(sheet);
    int col = 0;
    ws.header(0, col++, QStringLiteral("LP"));
    ws.header(0, col++, sheet.trimmedCell(SheetLayout::NameCol, 0));
    ws.header(0, col++, sheet.trimmedCell(SheetLayout::BehaviourCol, 0));
    for (int c = SheetLayout::FirstSubjectCol; c < end; ++c) ws.header(0, col++, FullSubjectName(sheet, c));
    // The first two columns of the count table are left out, here and in the pupil rows below.
    for (int c = 2; c < perPupil.ColCount(); ++c) ws.header(0, col++, perPupil.trimmedCell(c, 0));
    ws.header(0, col, QStringLiteral("Średnia"));

    int row = 1;
    for (int r = 1; r < sheet.RowCount(); ++r) {
        const QString number = sheet.trimmedCell(SheetLayout::NumberCol, r);
        // A row needs both a number and a name. The output row moves on only after a written
        // pupil, so when sheet row 2 is blank, rows 1 and 3 end up in workbook rows 1 and 2
        // without a gap.
        if (number.isEmpty() || sheet.isCellBlank(SheetLayout::NameCol, r)) continue;
        col = 0;
        ws.count(row, col++, number);
        ws.string(row, col++, sheet.trimmedCell(SheetLayout::NameCol, r));
        ws.string(row, col++, sheet.trimmedCell(SheetLayout::BehaviourCol, r));
        for (int c = SheetLayout::FirstSubjectCol; c < end; ++c, ++col) {
            const QString cell = sheet.trimmedCell(c, r);
            double grade = 0;
            if (gradeValue(cell, grade)) ws.number(row, col, grade);
            else ws.string(row, col, cell);
        }
        for (int c = 2; c < perPupil.ColCount(); ++c) ws.count(row, col++, perPupil.trimmedCell(c, r));
        // The average is looked up by the name exactly as the sheet holds it, not by the trimmed
        // text written above. An answer that is not a decimal number is written as text.
        ws.average(row, col, FindStudentAverage(summary.ClassStatisticsTable, sheet.cell(SheetLayout::NameCol, r)));
        ++row;
    }
}

void writeCounts(Sheet& ws, const GradeSheet& sheet, const GradeCounts& counts) {
    const CellTable& perSubject = counts.StringGridLiczbaOcen1;
    // Table column c belongs to sheet column c + 2; the filler column is left out.
    const int end = std::min(perSubject.ColCount(), subjectEnd(sheet) - 2);
    ws.header(0, 0, perSubject.trimmedCell(0, 0));
    // With ten sheet columns and a blank last header subjectEnd gives 9, so end is at most 7, and
    // table columns 1 to 6 take their names from sheet columns 3 to 8.
    for (int c = 1; c < end; ++c) ws.header(0, c, FullSubjectName(sheet, c + 2));
    // Rows keep their table index in the workbook; rows after the seventh are not written, and a
    // shorter table simply ends earlier.
    for (int r = 1; r <= 7 && r < perSubject.RowCount(); ++r) {
        ws.string(r, 0, perSubject.trimmedCell(0, r));
        for (int c = 1; c < end; ++c) ws.count(r, c, perSubject.trimmedCell(c, r));
    }
}

// A list of the form: its title, its column headers, then every row whose
// column 1 is not blank, numbered from 1. `averageCol` holds numbers.
int writeList(Sheet& ws, int row, const QString& title, const CellTable& table, int averageCol = -1) {
    ++row; // an empty row before every list
    ws.header(row++, 0, title);
    for (int c = 0; c < table.ColCount(); ++c) ws.header(row, c, table.trimmedCell(c, 0));
    ++row;
    int n = 0;
    for (int r = 1; r < table.RowCount(); ++r) {
        if (table.isCellBlank(1, r)) continue;
        // The number counts the rows written, not the table's own column 0, so skipped blank rows
        // leave no holes in the numbering.
        ws.number(row, 0, ++n);
        for (int c = 1; c < table.ColCount(); ++c) {
            if (c == averageCol) ws.average(row, c, table.trimmedCell(c, r));
            else ws.string(row, c, table.trimmedCell(c, r));
        }
        ++row;
    }
    // This is the first free row, ready for the next list. Called with row 5, the title goes to
    // row 6, the column headers to 7 and a single entry to 8, and 9 is returned.
    return row;
}

void writeClassification(Sheet& ws, const ClassificationSummary& s, const ConferenceForm& f) {
    ws.header(0, 0, QStringLiteral("Pozycja"));
    ws.header(0, 1, QStringLiteral("Wartość"));
    int row = 1;
    // The three helpers share row by reference and each moves it down by one, so the order of the
    // calls below is the order of the lines in the sheet. An empty value still gets its label,
    // with an empty cell beside it.
    auto text = [&](const QString& label, const QString& value) {
        ws.string(row, 0, label);
        ws.string(row++, 1, Trim(value));
    };
    auto count = [&](const QString& label, const QString& value) {
        ws.string(row, 0, label);
        ws.count(row++, 1, Trim(value));
    };
    auto mean = [&](const QString& label, const QString& value) {
        ws.string(row, 0, label);
        ws.average(row++, 1, Trim(value));
    };
    const SexCounts second = SecondDateCounts(f, s);
    text(QStringLiteral("Klasa"), f.CompletingComboBoxKlasa);
    text(QStringLiteral("Wychowawca"), f.CompletingComboBoxWychowawca);
    text(QStringLiteral("Stan klasy na"), f.MaskEditDataStanKlasy2);
    count(QStringLiteral("Dziewcząt"), second.girls);
    count(QStringLiteral("Chłopców"), second.boys);
    count(QStringLiteral("Ilość uczniów klasyfikowanych"), s.MaskEditIloscUczniowKlasyfikowanych);
    count(QStringLiteral("Ilość uczniów nieklasyfikowanych"), s.MaskEditIloscUczniowNiesklasyfikowanych);
    count(QStringLiteral("bez ocen niedostatecznych"), s.EditOS_bez_ocen_ndst);
    count(QStringLiteral("z 1-2 ocenami ndst"), s.EditOS_z1i2ocen_ndst);
    count(QStringLiteral("z 3 i więcej ocenami ndst"), s.EditOS_z_3_i_wiecej_ocen_ndst);
    count(QStringLiteral("nieklasyfikowanych"), s.EditOS_Nieklasyfikowanych);
    count(QStringLiteral("zwolnionych"), s.EditOS_Zwolnionych);
    mean(QStringLiteral("Średnia ocen klasy"), s.meSredniaKlasy);
    mean(QStringLiteral("Średnia ocen klasy (bez NKL)"), s.meSredniaKlasyBezNKL);
    mean(QStringLiteral("Średnia frekwencja klasy"), f.meSredniaFrekwencja);
    count(QStringLiteral("Ilość uczniów z zachowaniem wzorowym"), s.meZachowanieWzor);
    count(QStringLiteral("Ilość uczniów z zachowaniem bardzo dobrym"), s.meZachowanieBDB);
    count(QStringLiteral("Ilość uczniów z zachowaniem dobrym"), s.meZachowanieDB);
    count(QStringLiteral("Ilość uczniów z zachowaniem poprawnym"), s.meZachowaniePoprawne);
    count(QStringLiteral("Ilość uczniów z zachowaniem nieodpowiednim"), s.meZachowanieNieodpow);
    count(QStringLiteral("Ilość uczniów z zachowaniem nagannym"), s.meZachowanieNaganne);

    // Each list starts from the row the one before it returned, so the calls must stay chained;
    // the last result is not needed.
    row = writeList(ws, row, QStringLiteral("Uczniowie, którzy przerwali naukę"), f.StringGridKtoPrzerwalNaukePowod);
    row = writeList(ws, row, QStringLiteral("Uczniowie nieklasyfikowani"), s.StringGridIloscUczniowNieklasyfikowanych);
    row = writeList(ws, row, QStringLiteral("Uczniowie z oceną niedostateczną"), s.StringGridUczniowieOcenaNiedostateczna);
    row = writeList(ws, row, QStringLiteral("Uzasadnienie oceny niedostatecznej"),
                    f.StringGridUzasadnienieOcenyNiedostatecznej);
    // Column 2 of this list and the next is written as a number where it reads as one, so "5,10"
    // can be sorted and calculated with; the other lists copy it as text.
    row = writeList(ws, row, QStringLiteral("Uczniowie najlepsi"), s.sgUczniowieNajlepsi, 2);
    row = writeList(ws, row, QStringLiteral("Uczniowie najsłabsi"), s.sgUczniowieNajslabsi, 2);
    row = writeList(ws, row, QStringLiteral("Uczniowie z zachowaniem wzorowym"), f.sbUczenZachowanieWzorowe);
    row = writeList(ws, row, QStringLiteral("Uczniowie z zachowaniem nieodpowiednim"), f.sbUczenZachowanieNieodpowiednie);
    writeList(ws, row, QStringLiteral("Uczniowie z zachowaniem nagannym"), f.sbUczenZachowanieNaganne);
}

} // namespace

QString WorkbookClassName(const ConferenceForm& form, const QString& sheetPath) {
    const QString name = Trim(form.CompletingComboBoxKlasa);
    if (!name.isEmpty() || Trim(sheetPath).isEmpty()) return name;
    return FileStem(Trim(sheetPath));
}

QString WorkbookTitle(const QString& className) {
    const QString title = QStringLiteral("Zestawienie ocen");
    return className.isEmpty() ? title : title + QStringLiteral(" – klasa ") + className;
}

// Each failure sets error, which is all that ok() looks at, and returns with bytes still empty.
// The temporary folder goes away when the function returns, so the finished file has to be read
// before that.
WorkbookBytesResult WorkbookBytes(const GradeSheet& sheet, const GradeCounts& counts,
                                  const ClassificationSummary& summary, const ConferenceForm& form,
                                  const QString& className) {
    WorkbookBytesResult result;
    const QTemporaryDir dir;
    if (!dir.isValid()) {
        result.error = dir.errorString();
        return result;
    }
    // The library takes the path as plain char, so it is given in the local 8-bit encoding; the
    // read at the end converts the same bytes back.
    const QByteArray path = QDir::toNativeSeparators(dir.filePath(QStringLiteral("zestawienie.xlsx"))).toLocal8Bit();
    // Not const because the options field is a plain char pointer. The library's own temporary
    // files go into the same folder and disappear with it.
    QByteArray tmpdir = QDir::toNativeSeparators(dir.path()).toLocal8Bit();
    lxw_workbook_options options{};
    options.tmpdir = tmpdir.data();
    // Has to stay in scope past workbook_close, because the cell values are turned into text there
    // and not when the cells are set.
    const PointNumbers point;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    if (!book) {
        result.error = QStringLiteral("Nie można utworzyć skoroszytu");
        return result;
    }
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format* decimal = workbook_add_format(book);
    // Number formats in the file are written with a point; the spreadsheet program shows the
    // separator of its own locale.
    format_set_num_format(decimal, "0.00");

    // The four arrays are named variables so that the pointers put into properties stay valid
    // until workbook_set_properties has copied the texts. The casts are needed only because the
    // fields are not const.
    const QByteArray title = WorkbookTitle(className).toUtf8();
    const QByteArray subject = (className.isEmpty() ? QString() : QStringLiteral("klasa ") + className).toUtf8();
    const QByteArray keywords = className.toUtf8();
    const QByteArray author = Trim(form.CompletingComboBoxWychowawca).toUtf8();
    lxw_doc_properties properties{};
    properties.title = const_cast<char*>(title.constData());
    properties.subject = const_cast<char*>(subject.constData());
    properties.keywords = const_cast<char*>(keywords.constData());
    properties.author = const_cast<char*>(author.constData());
    workbook_set_properties(book, &properties);

    Sheet grades(book, "Oceny", header, decimal);
    writeGrades(grades, sheet, counts, summary);
    grades.finish();
    Sheet perSubject(book, "Liczba ocen", header, decimal);
    writeCounts(perSubject, sheet, counts);
    perSubject.finish();
    Sheet classification(book, "Klasyfikacja", header, decimal);
    writeClassification(classification, summary, form);
    classification.finish();

    // The library does not reset errno, so it is cleared here; otherwise a value left by an
    // earlier call could be reported as the reason.
    errno = 0;
    // workbook_close frees the workbook on failure as well, so book, its formats and the three
    // Sheet objects are dead from here on, and it must not be closed again.
    if (const lxw_error error = workbook_close(book); error != LXW_NO_ERROR) {
        // The system's reason where there is one (a full disk), else the library's.
        const int systemError = errno;
        result.error = systemError ? QString::fromLocal8Bit(strerror(systemError)) : QString::fromUtf8(lxw_strerror(error));
        return result;
    }
    const ReadResult read = ReadWholeFile(QString::fromLocal8Bit(path));
    // An empty error would make ok() report success with no bytes, so a failed read without a
    // reason gets a general text.
    if (!read.ok) result.error = read.error.isEmpty() ? QStringLiteral("Nie można odczytać skoroszytu") : read.error;
    else result.bytes = read.data;
    return result;
}

FileResult WriteWorkbook(const QString& path, const GradeSheet& sheet, const GradeCounts& counts,
                         const ClassificationSummary& summary, const ConferenceForm& form, const QString& className) {
    const QString p = Trim(path);
    if (p.isEmpty()) return FileResult{};
    // Checked before the workbook is built, so a refused target costs no work and the guard's own
    // result reaches the caller.
    if (const FileResult refused = CheckReportTarget(p); !refused.ok) return refused;
    const WorkbookBytesResult made = WorkbookBytes(sheet, counts, summary, form, className);
    // The result names the target the user chose, not the temporary file in which the fault arose.
    // The target has not been touched yet.
    if (!made.ok()) return FileResult{false, p, made.error};
    return WriteReplacingLeftovers(p, made.bytes, FileMark::Plain);
}

QString WorkbookTarget(const QString& chosenName) {
    const QString name = Trim(chosenName);
    if (name.isEmpty()) return QString();
    const QString xlsx = QStringLiteral(".xlsx");
    // Only the ending is compared: "klasa.XLSX" stays as it is, while "klasa.xls" becomes
    // "klasa.xls.xlsx".
    return SameTextCI(QStringView(name).right(xlsx.size()), xlsx) ? name : name + xlsx;
}
