/*
 * Converts grades and subject names between their stored form and the texts shown for them.
 * SubjectHeader packs an abbreviation and the full name into one header cell, and FullSubjectName
 * takes the name out again, so both depend on the same "- " separator. The grade functions look at
 * the first character of the trimmed cell, in the form in which grade entry stores it.
 */
#include "sheet/gradesheet.h"

#include "common/text.h"

const QStringList& BehaviourWords() {
    static const QStringList words = {QString(),
                                      QStringLiteral("Naganne"),
                                      QStringLiteral("Nieodpowiednie"),
                                      QStringLiteral("Poprawne"),
                                      QStringLiteral("Dobre"),
                                      QStringLiteral("Bardzo dobre"),
                                      QStringLiteral("Wzorowe")};
    return words;
}

QString BehaviourWord(int grade) { return grade >= 1 && grade <= 6 ? BehaviourWords()[grade] : QString(); }

QString SubjectAbbreviation(const QString& name) {
    const QString n = Trim(name);
    if (n.isEmpty()) return QString();
    QString r;
    const qsizetype len = n.size();
    // Positions counted from 1 as in the rule: the character at i follows a blank.
    for (qsizetype i = 2; i <= len; ++i) {
        // With i counted from 1, n[i - 1] is the current character and n[i] the next, hence the
        // test i < len before n[i] is read.
        const QChar prev = n[i - 2];
        const QChar cur = n[i - 1];
        if (prev == QLatin1Char(' ') && cur != QLatin1Char(' ')) {
            // A one-letter word inside the name stays small: "Wiedza o społeczeństwie" becomes
            // "WoS". At the end of the name it is upper-cased.
            const bool nextIsBlank = i < len && n[i] == QLatin1Char(' ');
            r += nextIsBlank ? LowerChar(cur) : UpperChar(cur);
        }
    }
    r.prepend(UpperChar(n[0]));
    // A single word has only its initial so far and takes its first three letters instead:
    // "Fizyka" becomes "FIZ".
    if (r.size() == 1) r = UpperCase(Trim(n.left(3)));
    return r;
}

QString SubjectHeader(const QString& name) {
    const QString n = Trim(name);
    if (n.isEmpty()) return QString();
    return QLatin1Char(' ') + SubjectAbbreviation(n) + Blanks(34) + QStringLiteral("- ") + n;
}

QString FullSubjectName(const CellTable& table, int col) {
    // A negative column is read as column 0.
    if (col < 0) col = 0;
    const QString h = table.trimmedCell(col, 0);
    const qsizetype p = h.indexOf(QStringLiteral("- "));
    return p < 0 ? QString() : Trim(h.mid(p + 2));
}

QString GradeLongText(const QString& cell, const QString& fallback) {
    const QString t = Trim(cell);
    if (t.isEmpty()) return QString();
    switch (t[0].unicode()) {
    case '-': return QStringLiteral("Zwolniony/a");
    case '1': return QStringLiteral("Niedostateczny (1.0)");
    case '2': return QStringLiteral("Dopuszczający (2.0)");
    case '3': return QStringLiteral("Dostateczny (3.0)");
    case '4': return QStringLiteral("Dobry (4.0)");
    case '5': return QStringLiteral("Bardzo dobry (5.0)");
    case '6': return QStringLiteral("Celujący (6.0)");
    case 'n': return QStringLiteral("Nieklasyfikowany");
    // " X" and behaviour words such as " Dobre" come here and show the fallback.
    default: return Trim(fallback);
    }
}

QString GradeShortText(const QString& cell) {
    const QString t = Trim(cell);
    if (t.isEmpty()) return QString();
    if (t[0] == QLatin1Char('-')) return QStringLiteral("zw");
    if (t[0] == QLatin1Char('n')) return QStringLiteral("NKL");
    return t;
}
