#include "sheet/sheetfile.h"

#include "common/codec.h"
#include "common/text.h"
#include "sheet/gradesheet.h"

#include <array>
#include <cstring>

namespace {
// Writes n (>= 0) in decimal at p; returns the end.
char* putNumber(char* p, int n) {
    char buf[12];
    int i = sizeof buf;
    do {
        buf[--i] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    const int len = int(sizeof buf) - i;
    std::memcpy(p, buf + i, size_t(len));
    return p + len;
}

// A cell's text as stored: one-character texts (the grade codes) share one
// string each instead of allocating their own.
QString cellText(QStringView text) {
    if (text.isEmpty()) return QString();
    if (text.size() == 1 && text[0].unicode() < 128) {
        static const std::array<QString, 128> ascii = [] {
            std::array<QString, 128> a;
            for (int c = 0; c < 128; ++c) a[size_t(c)] = QString(QChar(char16_t(c)));
            return a;
        }();
        return ascii[text[0].unicode()];
    }
    return text.toString();
}

// Reads the digits at s[i..] as a number below 2^31; false if there are none or too many.
bool takeNumber(QStringView s, qsizetype& i, int& value) {
    qint64 v = 0;
    const qsizetype start = i;
    while (i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
        v = v * 10 + (s[i].unicode() - '0');
        if (v > 2147483647LL) return false;
        ++i;
    }
    value = int(v);
    return i > start;
}
} // namespace

QByteArray SheetFileBytes(const CellTable& table) {
    // Bounds first (two numbers of up to ten digits, ",", "#", CR LF), then one pass of writing.
    qsizetype bound = 0;
    for (int r = 0; r < table.RowCount(); ++r)
        for (int c = 0; c < table.ColCount(); ++c) bound += 24 + table.cellView(c, r).size();
    QByteArray out(bound, Qt::Uninitialized);
    char* p = out.data();
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int c = 0; c < table.ColCount(); ++c) {
            p = putNumber(p, c);
            *p++ = ',';
            p = putNumber(p, r);
            *p++ = '#';
            const QStringView text = table.cellView(c, r);
            if (!text.isEmpty()) p = EncodeWin1250To(p, TrimView(text));
            *p++ = '\r';
            *p++ = '\n';
        }
    }
    out.truncate(p - out.data());
    return out;
}

FileResult SaveCells(const CellTable& table, const QString& path) {
    const QString p = Trim(path);
    if (p.isEmpty()) return FileResult{true, p, QString()};
    return WriteFileAtomically(p, SheetFileBytes(table), FileMark::Plain);
}

void LoadCellsFromText(CellTable& table, QStringView text) {
    table.EnsureSpareRow();
    table.EnsureSpareColumn();
    ForEachLine(text, [&](QStringView raw) {
        const QStringView line = TrimView(raw);
        if (line.isEmpty()) return;
        SheetLine cell;
        // The form every save writes, digits "," digits "#" text, read directly.
        qsizetype i = 0;
        if (takeNumber(line, i, cell.col) && i < line.size() && line[i] == QLatin1Char(',') &&
            takeNumber(line, ++i, cell.row) && i < line.size() && line[i] == QLatin1Char('#'))
            cell.text = TrimView(line.mid(i + 1));
        else
            cell = SplitSheetLine(line, [](QStringView part) { return ToIntDef(TrimView(part), 0); });
        table.setCell(cell.col, cell.row, cellText(cell.text)); // out of bounds: skipped
        table.EnsureSpareRow();
        table.EnsureSpareColumn();
    });
    table.EnsureSpareRow();
    table.EnsureSpareColumn();
}

SheetLine SplitSheetLine(QStringView line, int (*number)(QStringView part)) {
    SheetLine r;
    QStringView head;
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    if (hash < 0) {
        r.text = line;
    } else {
        head = TrimView(line.left(hash));
        r.text = TrimView(line.mid(hash + 1));
    }
    const qsizetype comma = head.indexOf(QLatin1Char(','));
    if (comma < 0) {
        r.row = number(head);
    } else {
        r.col = number(head.left(comma));
        r.row = number(head.mid(comma + 1));
    }
    return r;
}

LoadResult LoadCells(CellTable& table, const QString& path) {
    LoadResult r;
    const ReadResult file = ReadWholeFile(Trim(path));
    r.exists = file.exists;
    if (file.exists && !file.ok) {
        r.ok = false;
        r.error = file.error;
        return r;
    }
    LoadCellsFromText(table, file.ok ? QStringView(DecodeWin1250(file.data)) : QStringView());
    return r;
}

bool HasSheetLine(QStringView text) {
    bool found = false;
    ForEachLine(text, [&](QStringView raw) {
        if (found) return;
        const QStringView line = TrimView(raw);
        qsizetype i = 0;
        auto digits = [&] {
            const qsizetype s = i;
            while (i < line.size() && line[i].isDigit() && line[i].unicode() < 128) ++i;
            return i > s;
        };
        auto blanks = [&] {
            while (i < line.size() && line[i] == QLatin1Char(' ')) ++i;
        };
        if (!digits()) return;
        blanks();
        if (i >= line.size() || line[i] != QLatin1Char(',')) return;
        ++i;
        blanks();
        if (!digits()) return;
        blanks();
        found = i < line.size() && line[i] == QLatin1Char('#');
    });
    return found;
}

void NormaliseSheet(CellTable& sheet, const QString& nameWidthOption) {
    using namespace SheetLayout;
    sheet.EnsureSpareRow();
    sheet.EnsureSpareColumn();
    sheet.SetColumnWidths(SubjectWidth, SpareWidth);
    sheet.setCell(NumberCol, 0, QStringLiteral(" Nr"));
    sheet.setColumnWidth(NumberCol, NumberWidth);
    sheet.setCell(NameCol, 0, QStringLiteral(" Nazwisko i imię"));
    sheet.setColumnWidth(NameCol, ToIntDef(Trim(nameWidthOption), 0));
    sheet.setCell(BehaviourCol, 0, QStringLiteral(" Zachowanie"));
    sheet.setColumnWidth(BehaviourCol, BehaviourWidth);
    sheet.setColumnWidth(sheet.ColCount() - 1, SpareWidth);
    sheet.EnsureSpareRow();
}
