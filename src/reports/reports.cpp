/*
 * Builds the text report, the HTML page and the spreadsheet file as bytes in memory. Each builder
 * fills its own LineFileWriter line by line, in the order the reader sees, and then gives the
 * buffer away, so two calls share no state. The two form reports show the same figures and differ
 * in layout: lists are numbered lines in the text, and tables or joined names on the page. The
 * spreadsheet works from the grade sheet and its count tables instead, and there the second
 * heading line and the pupil lines must agree on the number and order of their fields.
 */
#include "reports/reports.h"

#include "common/text.h"

#include <QLocale>

namespace {
constexpr int kLineBytes = 80; // a guess of a line's length, for the reservation

QString T(const QString& s) { return Trim(s); }
// Each entity is 6 characters long, so Nbsp(4) reserves and fills exactly 24.
QString Nbsp(int n) {
    QString s;
    s.reserve(6 * n);
    for (int i = 0; i < n; ++i) s += QStringLiteral("&nbsp;");
    return s;
}
// A trimmed value of the form or the summary, as the page writes it.
QString H(const QString& s) { return EscapeHtml(Trim(s)); }

// Moves the buffer out instead of copying it, so this has to be the last use of the writer.
QByteArray takeBytes(LineFileWriter& out) { return std::move(out.bytes()); }
} // namespace

// --- Text report ---

QString TextReportAttribution() {
    return QStringLiteral(";Raport konferencji klasyfikacyjnej sporządzony przez program Mirawen");
}

// Row 0 holds the headers, so the loop starts at 1. The number counts written lines, not grid
// rows: with names in rows 1 and 3 and row 2 blank, the lines are numbered 1 and 2. A name with an
// empty column 2 is still written and ends after the dash.
void WriteListSection(LineFileWriter& out, const CellTable& grid, const QString& title) {
    out.AppendLine(u"");
    out.AppendLine(T(title));
    int n = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QString name = grid.trimmedCell(1, r);
        if (name.isEmpty()) continue;
        ++n;
        out.AppendLine(QStringLiteral("   ") + QString::number(n) + QStringLiteral(") ") + name + QStringLiteral(" - ") +
                       grid.trimmedCell(2, r));
    }
}

// Column 1 alone decides whether a row is written; blank columns 2 and 3 still leave their ", "
// and ": " in the line.
void WriteJustificationSection(LineFileWriter& out, const CellTable& grid, const QString& title) {
    out.AppendLine(u"");
    out.AppendLine(T(title));
    int n = 0;
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QString subject = grid.trimmedCell(1, r);
        if (subject.isEmpty()) continue;
        ++n;
        out.AppendLine(QStringLiteral("   ") + QString::number(n) + QStringLiteral(") ") + subject + QStringLiteral(", ") +
                       grid.trimmedCell(2, r) + QStringLiteral(": ") + grid.trimmedCell(3, r));
    }
}

// Form and summary values pass through T, so padding around a field does not reach the file, and a
// blank field leaves just its label. The labels themselves are written untouched, with their
// leading indent.
QByteArray TextReportBytes(const ConferenceForm& f, const ClassificationSummary& s) {
    LineFileWriter out{QString()};
    out.reserve(60 * kLineBytes);
    auto line = [&](const QString& text) { out.AppendLine(text); };
    line(QStringLiteral(";--== Mirawen ==--"));
    line(TextReportAttribution());
    line(QStringLiteral(";"));
    line(QStringLiteral("Klasa: ") + T(f.CompletingComboBoxKlasa));
    line(QStringLiteral("Wychowawca: ") + T(f.CompletingComboBoxWychowawca));
    line(QString());
    line(QStringLiteral("1) Stan klasy na ") + T(f.MaskEditDataStanKlasy1) + QStringLiteral(":"));
    line(QStringLiteral("   Dziewcząt: ") + T(f.MaskEditDataStanKlasyDziewczat1));
    line(QStringLiteral("   Chłopców: ") + T(f.MaskEditDataStanKlasyChlopcow1));
    line(QStringLiteral("   W tym na indywidualnym nauczaniu: ") + T(f.MaskEditDataStanKlasyIndyNaucz1));
    line(QString());
    line(QStringLiteral("2) Stan klasy na ") + T(f.MaskEditDataStanKlasy2) + QStringLiteral(":"));
    // HtmlReportBytes and the school table take these counts from the same helper, so the three
    // outputs agree on the number of girls and boys.
    const SexCounts second = SecondDateCounts(f, s);
    line(QStringLiteral("   Dziewcząt: ") + T(second.girls));
    line(QStringLiteral("   Chłopców: ") + T(second.boys));
    line(QStringLiteral("   W tym na indywidualnym nauczaniu: ") + T(f.MaskEditDataStanKlasyIndyNaucz2));
    // WriteListSection writes the empty line before the section and trims the title, so neither a
    // blank line nor care for the trailing space is needed here. Sections written with line() have
    // to add their own empty line.
    WriteListSection(out, f.StringGridKtoPrzerwalNaukePowod, QStringLiteral("3) Uczniowie, którzy przerwali naukę: "));
    line(QString());
    line(QStringLiteral("4) Ilość uczniów klasyfikowanych: ") + T(s.MaskEditIloscUczniowKlasyfikowanych));
    WriteListSection(out, s.StringGridIloscUczniowNieklasyfikowanych,
                     QStringLiteral("5) Ilosc uczniów nieklasyfikowanych ") + T(s.MaskEditIloscUczniowNiesklasyfikowanych) +
                         QStringLiteral(":"));
    WriteListSection(out, s.StringGridUczniowieOcenaNiedostateczna, QStringLiteral("6) Uczniowie z oceną niedostateczną to:"));
    WriteJustificationSection(out, f.StringGridUzasadnienieOcenyNiedostatecznej,
                              QStringLiteral("7) Uzasadnienie oceny niedostatecznej:"));
    line(QString());
    line(QStringLiteral("8) Średnia ocen klasy: ") + T(s.meSredniaKlasy));
    line(QStringLiteral("   Średnia ocen klasy (bez NKL): ") + T(s.meSredniaKlasyBezNKL));
    WriteListSection(out, s.sgUczniowieNajlepsi, QStringLiteral("9a) Uczniowie najlepsi: "));
    WriteListSection(out, s.sgUczniowieNajslabsi, QStringLiteral("9b) Uczniowie najsłabsi: "));
    line(QString());
    line(QStringLiteral("10) Średnia frekwencja klasy: ") + T(f.meSredniaFrekwencja));
    line(QString());
    line(QStringLiteral("11) Oceny z zachowania:"));
    line(QStringLiteral("   Ilość uczniów z zachowaniem wzorowym: ") + T(s.meZachowanieWzor));
    line(QStringLiteral("   Ilość uczniów z zachowaniem bardzo dobrym: ") + T(s.meZachowanieBDB));
    line(QStringLiteral("   Ilość uczniów z zachowaniem dobrym: ") + T(s.meZachowanieDB));
    line(QStringLiteral("   Ilość uczniów z zachowaniem poprawnym: ") + T(s.meZachowaniePoprawne));
    line(QStringLiteral("   Ilość uczniów z zachowaniem nieodpowiednim: ") + T(s.meZachowanieNieodpow));
    line(QStringLiteral("   Ilość uczniów z zachowaniem nagannym: ") + T(s.meZachowanieNaganne));
    WriteListSection(out, f.sbUczenZachowanieWzorowe, QStringLiteral("Uczniowie z zachowaniem wzorowym to:"));
    WriteListSection(out, f.sbUczenZachowanieNieodpowiednie, QStringLiteral("Uczniowie z zachowaniem nieodpowiednim to:"));
    WriteListSection(out, f.sbUczenZachowanieNaganne, QStringLiteral("Uczniowie z zachowaniem nagannym to:"));
    return takeBytes(out);
}

// --- HTML page ---

namespace {
// What the page cannot hold as it is: the entities, and the control characters
// (a hand-edited sheet or .mrw) that no parser takes.
bool needsEscape(char16_t c) { return c == '&' || c == '<' || c == '>' || c == '"' || (c < 0x20 && c != '\t'); }
// ASCII digits only. QChar::isDigit would also accept the digits of other scripts, which
// GroupDigits and the right-aligned number cells are not meant for.
bool isDigit09(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
} // namespace

// Looks for the first character that needs work and returns the text itself when there is none,
// which costs no copy. Otherwise the clean start is taken over whole: for "a<b" the scan stops at
// 1, out starts as "a", and the loop adds "&lt;" and "b".
QString EscapeHtml(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && !needsEscape(text[i].unicode())) ++i;
    if (i == n) return text;
    QString out = text.left(i);
    out.reserve(n + 16);
    for (; i < n; ++i) {
        switch (const char16_t c = text[i].unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        // Control characters fall out here, CR and LF included, so a value with a line break stays
        // on one line of the page: "a", LF, "b" gives "ab". The tab passes.
        default:
            if (!needsEscape(c)) out += text[i];
        }
    }
    return out;
}

// The text must start with a digit and be used up to its end. So "5," and "4,17" pass, while an
// empty text, ",5", "-3", "4.17" and "4,1,7" do not; surrounding blanks fail too, so callers trim
// first.
bool IsNumberText(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isDigit09(text[i])) ++i;
    if (i == 0) return false;
    if (i < n && text[i] == QLatin1Char(',')) ++i;
    while (i < n && isDigit09(text[i])) ++i;
    return i == n;
}

QString GroupDigits(const QString& text) {
    if (!IsNumberText(text)) return text;
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qsizetype whole = comma < 0 ? text.size() : comma;
    QString out = text;
    // Works from the right, so an insertion does not shift the places still to come. For
    // "1234567,50" whole is 7: the blank goes in at 4, giving "1234 567,50", then at 1, giving "1
    // 234 567,50". Stopping before 0 keeps "123" free of a leading blank.
    for (qsizetype i = whole - 3; i > 0; i -= 3) out.insert(i, QLatin1Char(' '));
    return out;
}

// The result is ready HTML: the parts are escaped here, and a caller that escaped it again would
// turn "&amp;" into "&amp;amp;".
QString JoinNameValueList(const CellTable& grid) {
    QString out;
    for (int r = 1; r < grid.RowCount(); ++r) {
        const QString name = grid.trimmedCell(1, r);
        const QString value = grid.trimmedCell(2, r);
        if (name.isEmpty() || value.isEmpty()) continue;
        // Tests the output rather than the row number, so skipped rows at the start leave no stray
        // comma.
        if (!out.isEmpty()) out += QStringLiteral(", ");
        out += EscapeHtml(name) + QStringLiteral(" (") + EscapeHtml(value) + QLatin1Char(')');
    }
    return out;
}

void WriteHtmlTable(LineFileWriter& out, const CellTable& grid) {
    out.AppendLine(u"  <BR><FONT FACE=\"Verdana\" COLOR =\"black\" SIZE=\"3\">");
    out.AppendLine(u"  <TABLE BORDER=\"1\" STYLE=\"border-collapse: collapse\" BORDERCOLOR=\"black\">");
    out.AppendLine(u"  <TR HEIGHT=\"20\">");
    for (int c = 0; c < grid.ColCount(); ++c) {
        const QString header = grid.trimmedCell(c, 0);
        if (header.isEmpty()) continue;
        out.AppendLine(QStringLiteral("    <TD ALIGN=\"center\" BGCOLOR=\"#CCCCCC\"><B>&nbsp;") + EscapeHtml(header) +
                       QStringLiteral("&nbsp;</B></TD>"));
    }
    out.AppendLine(u"  </TR>");
    for (int r = 1; r < grid.RowCount(); ++r) {
        // Column 1 decides, as in the text lists: a row that has only its number in column 0 is
        // left out.
        if (grid.isCellBlank(1, r)) continue;
        out.AppendLine(u"  <TR HEIGHT=\"20\">");
        for (int c = 0; c < grid.ColCount(); ++c) {
            // An empty cell gets a "&nbsp;" so that it is not written without content. A number
            // goes out unescaped, which holds because IsNumberText admits just digits and a comma
            // and GroupDigits adds only blanks; everything else is escaped.
            const QString t = grid.trimmedCell(c, r);
            if (t.isEmpty())
                out.AppendLine(u"    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;</TD>");
            else if (IsNumberText(t))
                out.AppendLine(QStringLiteral("    <TD ALIGN=\"right\" BGCOLOR=\"white\">") + GroupDigits(t) +
                               QStringLiteral("&nbsp;</TD>"));
            else
                out.AppendLine(QStringLiteral("    <TD ALIGN=\"left\" BGCOLOR=\"white\">&nbsp;") + EscapeHtml(t) +
                               QStringLiteral("</TD>"));
        }
        out.AppendLine(u"  </TR>");
    }
    out.AppendLine(u"  </TABLE></FONT>");
}

QString HtmlDateText(const QDate& day) {
    // The locale is fixed, so the month's name is Polish whatever the system's language is.
    return QLocale(QLocale::Polish, QLocale::Poland).toString(day, QStringLiteral("d MMMM yyyy"));
}

QString HtmlReportAttribution() {
    return QStringLiteral("<!-- Strona konferencji klasyfikacyjnej wykonana przez program Mirawen -->");
}

// The order of the calls is the order of the page, since the writer only appends. Values of the
// form and the summary go through H, and the helpers for tables and joined names escape their own
// cells, so text added here must take one of these ways too.
QByteArray HtmlReportBytes(const ConferenceForm& f, const ClassificationSummary& s, const QDate& today) {
    LineFileWriter out{QString()};
    out.reserve(200 * kLineBytes);
    auto line = [&](const QString& text) { out.AppendLine(text); };
    const QString font = QStringLiteral("<FONT FACE=\"Verdana\" COLOR =\"black\" SIZE=\"3\">");
    // Class and tutor appear both in the title and in the body, so they are escaped once here and
    // must be inserted below as they are.
    const QString klasa = H(f.CompletingComboBoxKlasa);
    const QString tutor = H(f.CompletingComboBoxWychowawca);
    const QString indent = Nbsp(4);

    line(QStringLiteral("<HTML>"));
    line(QStringLiteral("<!-- Data wykonania: ") + HtmlDateText(today) + QStringLiteral("r. -->"));
    line(QStringLiteral("<!-- Mirawen -->"));
    line(HtmlReportAttribution());
    line(QStringLiteral("<HEAD>"));
    line(QStringLiteral("  <META HTTP-EQUIV=\"Content-Language\" CONTENT=\"pl\">"));
    // Must name the encoding in which the writer produces its bytes, Windows-1250; with another
    // one here a browser would show the Polish letters wrongly.
    line(QStringLiteral("  <META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1250\">"));
    line(QStringLiteral("  <TITLE>Konferencja klasyfikacyjna [") + klasa + QStringLiteral(", ") + tutor +
         QStringLiteral("]</TITLE>"));
    line(QStringLiteral("</HEAD>"));
    line(QStringLiteral("<BODY BGCOLOR=\"white\" >"));
    line(QStringLiteral("  <BR><BR>"));
    line(QStringLiteral("  <DIV ALIGN=\"center\"><FONT FACE=\"Verdana\" COLOR =\"black\" SIZE=\"5\"><B>Konferencja "
                        "klasyfikacyjna</B></FONT><BR><BR>"));
    line(QStringLiteral("  <DIV ALIGN=\"left\">") + font + QStringLiteral("Klasa") + Nbsp(10) + QStringLiteral(":<B> ") +
         klasa + QStringLiteral("</B></FONT><BR>"));
    line(QStringLiteral("  <DIV ALIGN=\"left\">") + font + QStringLiteral("Wychowawca:<B> ") + tutor +
         QStringLiteral("</B></FONT><BR>"));
    line(QStringLiteral("  <BR>") + font);
    line(QStringLiteral("  1. Stan klasy na:&nbsp;") + H(f.MaskEditDataStanKlasy1) + QStringLiteral("<BR>"));
    // The same three lines serve both dates. It takes raw values and escapes them itself.
    auto counts = [&](const QString& girls, const QString& boys, const QString& individual) {
        line(QStringLiteral("  ") + indent + QStringLiteral("a) Dziewcząt:&nbsp;") + H(girls) + QStringLiteral("<BR>"));
        line(QStringLiteral("  ") + indent + QStringLiteral("b) Chłopców&nbsp;:&nbsp;") + H(boys) + QStringLiteral("<BR>"));
        line(QStringLiteral("  ") + indent + QStringLiteral("w tym indywidualne nauczanie:&nbsp;") + H(individual) +
             QStringLiteral("<BR>"));
    };
    counts(f.MaskEditDataStanKlasyDziewczat1, f.MaskEditDataStanKlasyChlopcow1, f.MaskEditDataStanKlasyIndyNaucz1);
    line(QStringLiteral("  <BR>2. Stan klasy na:&nbsp;") + H(f.MaskEditDataStanKlasy2) + QStringLiteral("<BR>"));
    const SexCounts second = SecondDateCounts(f, s);
    counts(second.girls, second.boys, f.MaskEditDataStanKlasyIndyNaucz2);
    line(QStringLiteral("  <BR>3. Kto przerwał naukę i z jakiego powodu?"));
    WriteHtmlTable(out, f.StringGridKtoPrzerwalNaukePowod);
    line(QStringLiteral("  <BR>4. Ilość uczniów klasyfikowanych") + indent + QStringLiteral(":&nbsp;") +
         H(s.MaskEditIloscUczniowKlasyfikowanych));
    line(QStringLiteral("  <BR>5. Ilość uczniów nieklasyfikowanych:&nbsp;") + H(s.MaskEditIloscUczniowNiesklasyfikowanych));
    WriteHtmlTable(out, s.StringGridIloscUczniowNieklasyfikowanych);
    line(QStringLiteral("  <BR>6. Uczniowie z oceną niedostateczną"));
    WriteHtmlTable(out, s.StringGridUczniowieOcenaNiedostateczna);
    line(QStringLiteral("  <BR>7. Uzasadnienie oceny niedostatecznej"));
    WriteHtmlTable(out, f.StringGridUzasadnienieOcenyNiedostatecznej);
    line(QStringLiteral("  <BR>8. Średnia ocen klasy:&nbsp;") + H(s.meSredniaKlasy));
    line(QStringLiteral("  <BR>") + indent + QStringLiteral("Średnia ocen klasy (bez NKL):&nbsp;") + H(s.meSredniaKlasyBezNKL));
    line(QStringLiteral("  <BR><BR>9. Uczniowie"));
    // Already escaped by JoinNameValueList, so it is not passed through H like the single values
    // around it.
    line(QStringLiteral("  <BR>") + indent + QStringLiteral("a) Najlepsi&nbsp;:&nbsp;") + JoinNameValueList(s.sgUczniowieNajlepsi));
    line(QStringLiteral("  <BR>") + indent + QStringLiteral("b) Najsłabsi:&nbsp;") + JoinNameValueList(s.sgUczniowieNajslabsi));
    line(QStringLiteral("  <BR><BR>10. Średnia frekwencja:&nbsp;") + H(f.meSredniaFrekwencja) + QStringLiteral("&nbsp;%"));
    line(QStringLiteral("  <BR><BR>11. Oceny z zachowania:"));
    line(QStringLiteral("  <BR>") + Nbsp(5) + QStringLiteral("Wzorowe (") + H(s.meZachowanieWzor) +
         QStringLiteral("), Bardzo dobre (") + H(s.meZachowanieBDB) + QStringLiteral("), Dobre (") + H(s.meZachowanieDB) +
         QStringLiteral("), Poprawne (") + H(s.meZachowaniePoprawne) + QStringLiteral("), Nieodpowiednie: (") +
         H(s.meZachowanieNieodpow) + QStringLiteral("), Naganne (") + H(s.meZachowanieNaganne) + QStringLiteral(")"));
    line(QStringLiteral("  <BR><BR>Wzorowe:"));
    WriteHtmlTable(out, f.sbUczenZachowanieWzorowe);
    line(QStringLiteral("  <BR>Nieodpowiednie:"));
    WriteHtmlTable(out, f.sbUczenZachowanieNieodpowiednie);
    line(QStringLiteral("  <BR>Naganne:"));
    WriteHtmlTable(out, f.sbUczenZachowanieNaganne);
    line(QStringLiteral("</FONT></HTML>"));
    return takeBytes(out);
}

// --- Spreadsheet file ---

QString SpreadsheetSeparator(const ProgramOptions& options) {
    // WriteSchoolFiles uses this too, so the class and the school spreadsheets are separated
    // alike.
    const QString sep = LowerCase(Trim(options.START_SeparatorTekstu));
    return sep.isEmpty() ? QStringLiteral(";") : sep;
}

QString CsvField(const QString& text, const QString& separator) {
    // QString::contains finds an empty text in every string, so without the isEmpty test an empty
    // separator would put each field in quotes.
    const bool quote = (!separator.isEmpty() && text.contains(separator)) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quote) return text;
    QString quoted = text;
    // The inner quotes are doubled before the outer ones are added, or the outer pair would be
    // doubled as well. With ";" as separator, a;"b" becomes "a;""b""".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray SpreadsheetBytes(const GradeSheet& sheet, const GradeCounts& counts, const ClassificationSummary& summary,
                            const ProgramOptions& options) {
    const QString sep = SpreadsheetSeparator(options);
    const CellTable& perPupil = counts.StringGridLiczbaOcen2;
    const CellTable& perSubject = counts.StringGridLiczbaOcen1;
    LineFileWriter out{QString()};
    // An estimate of four bytes a field, with a dozen lines to spare for headings and closing
    // rows. It only spares reallocations; the content does not depend on it.
    out.reserve(qsizetype(sheet.RowCount() + 12) * (sheet.ColCount() + perPupil.ColCount()) * 4 + 512);
    auto f = [&](const QString& text) { return CsvField(text, sep); };

    // The subject columns, with a header or without (the loader keeps such a
    // column before a subject): all but the spare last column, which counts
    // only when it has a header. Heading line 1 spans them, and line 2 and
    // every pupil line have a field for each.
    const int lastCol = sheet.ColCount() - 1;
    // An exclusive end. With 12 columns lastCol is 11: a blank header there gives 11 and leaves
    // the column out, a filled one gives 12. The test for lastCol >= 0 keeps a sheet without
    // columns from being asked for column -1.
    const int subjectEnd = lastCol >= 0 && !sheet.isCellBlank(lastCol, 0) ? lastCol + 1 : lastCol;
    // The count columns of line 2, which every pupil line follows.
    QList<int> countCols;
    // Columns without a header are left out. The list is built once so that the heading and the
    // pupil lines pick the same columns.
    for (int c = 2; c < perPupil.ColCount(); ++c)
        if (!perPupil.isCellBlank(c, 0)) countCols.append(c);

    // The two separators leave the number and behaviour fields empty, and one more per subject
    // moves on to the first count column. With three subjects and ";" the line is ";;Nazwa
    // przedmiotu;;;Liczba ocen", whose last field stands above the first count.
    QString l = sep + sep + f(QStringLiteral("Nazwa przedmiotu"));
    for (int c = SheetLayout::FirstSubjectCol; c < subjectEnd; ++c) l += sep;
    out.AppendLine(l + f(QStringLiteral("Liczba ocen")));

    l = f(QStringLiteral("Nr kolejny")) + sep + f(sheet.trimmedCell(SheetLayout::BehaviourCol, 0));
    // The range and order of both loops must match those of the pupil lines below, or the headings
    // slide off their values.
    for (int c = SheetLayout::FirstSubjectCol; c < subjectEnd; ++c) l += sep + f(FullSubjectName(sheet, c));
    for (int c : countCols) l += sep + f(perPupil.trimmedCell(c, 0));
    out.AppendLine(l + sep + f(QStringLiteral("Średnia")));

    for (int r = 1; r < sheet.RowCount(); ++r) {
        const QString number = sheet.trimmedCell(SheetLayout::NumberCol, r);
        // A row without a number or without a name gives no line at all, even when it holds
        // grades.
        if (number.isEmpty() || sheet.isCellBlank(SheetLayout::NameCol, r)) continue;
        // The behaviour as the sheet holds it; the grades in their short form.
        l = f(number) + sep + f(sheet.trimmedCell(SheetLayout::BehaviourCol, r));
        for (int c = SheetLayout::FirstSubjectCol; c < subjectEnd; ++c) l += sep + f(GradeShortText(sheet.cell(c, r)));
        // Read at the sheet's own row r, so the count table has to keep the pupils in the rows
        // they have in the sheet.
        for (int c : countCols) l += sep + f(perPupil.trimmedCell(c, r));
        // Found by the pupil's name, unlike the counts, so the order of the statistics table does
        // not matter here.
        out.AppendLine(l + sep + f(FindStudentAverage(summary.ClassStatisticsTable, sheet.cell(SheetLayout::NameCol, r))));
    }

    out.AppendLine(sep + sep + f(QStringLiteral("Liczba ocen")));
    // Indexed by the row of the per-subject table, hence the empty entries 0 and 1: row 2 gets
    // "Liczba uczniów:" and row 7 "zwolnionych:". Inserting an entry would move the later figures
    // to other rows.
    const QString closing[8][2] = {
        {},
        {},
        {QStringLiteral("Liczba uczniów:"), QStringLiteral("X")},
        {QStringLiteral("bez ocen niedostatecznych:"), summary.EditOS_bez_ocen_ndst},
        {QStringLiteral("z 1-2 ocenami ndst:"), summary.EditOS_z1i2ocen_ndst},
        {QStringLiteral("z 3 i więcej ocenami ndst:"), summary.EditOS_z_3_i_wiecej_ocen_ndst},
        {QStringLiteral("nieklasyfikowanych:"), summary.EditOS_Nieklasyfikowanych},
        {QStringLiteral("zwolnionych:"), summary.EditOS_Zwolnionych},
    };
    for (int r = 1; r <= 7; ++r) {
        l.clear();
        // The separator comes before each cell, so the line opens with an empty field. Row 1 ends
        // after the cells; from row 2 on a summary label and its figure follow.
        for (int c = 0; c < perSubject.ColCount(); ++c) l += sep + f(perSubject.trimmedCell(c, r));
        if (r >= 2) l += f(closing[r][0]) + sep + f(T(closing[r][1]));
        out.AppendLine(l);
    }
    return takeBytes(out);
}
