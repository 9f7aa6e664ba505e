/*
 * Converts between a masked field's positions and the trimmed text kept for it. One layout string
 * per mask drives everything: it yields the Qt input mask, the literals of the text and the digit
 * groups. Reading a field trims its outer blanks, which loses the place of its first digits;
 * fitting a text back restores it by aligning the first group to the right.
 */
#include "conference/maskedfield.h"

#include "common/text.h"

#include <QList>

namespace {

inline bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

struct Group {
    int start;
    int length;
};

QList<Group> digitGroups(const QString& layout) {
    QList<Group> groups;
    for (int i = 0; i < layout.size(); ++i) {
        if (layout[i] != QLatin1Char('9')) continue;
        // A '9' that does not directly follow the last group starts a new one: "99-99-9999" gives
        // {0, 2}, {3, 2} and {6, 4}.
        if (groups.isEmpty() || groups.last().start + groups.last().length != i)
            groups.append({i, 1});
        else
            ++groups.last().length;
    }
    return groups;
}

// Digits stay, any other character leaves its position blank.
void place(QString& out, int start, QStringView part) {
    // Nothing checks the range here: start plus the length of part must stay within out, so
    // callers cut part to the group first.
    for (int i = 0; i < part.size(); ++i)
        if (isDigit(part[i])) out[start + i] = part[i];
}

QStringView trimLeft(QStringView s) {
    qsizetype b = 0;
    while (b < s.size() && s[b].unicode() <= 0x20) ++b;
    return s.mid(b);
}

QStringView trimRight(QStringView s) {
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= 0x20) --e;
    return s.left(e);
}

} // namespace

QString MaskLayout(FieldMask mask) {
    switch (mask) {
    case FieldMask::TwoDigits: return QStringLiteral("99");
    case FieldMask::Date: return QStringLiteral("99-99-9999");
    case FieldMask::Attendance: return QStringLiteral("999,99");
    case FieldMask::Mean: return QStringLiteral("9,99");
    }
    return QString();
}

QString QtInputMask(FieldMask mask) {
    QString m = MaskLayout(mask);
    // In Qt's masks '9' demands a digit and '0' merely permits one; "9,99" becomes "0,00; ", with
    // the blank after the semicolon as fill character.
    m.replace(QLatin1Char('9'), QLatin1Char('0')); // Qt's optional digit
    return m + QStringLiteral("; ");
}

QString MaskedFieldText(FieldMask mask, QStringView positions) {
    QString text = MaskLayout(mask);
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('9')) continue;
        // Positions past the end of the input count as unfilled, so an empty view gives the bare
        // literals.
        text[i] = (i < positions.size() && isDigit(positions[i])) ? positions[i] : QLatin1Char(' ');
    }
    return Trim(text);
}

QString EmptyFieldText(FieldMask mask) { return MaskedFieldText(mask, QStringView()); }

QString FitToMask(FieldMask mask, QStringView text) {
    const QString layout = MaskLayout(mask);
    QString out = layout;
    for (QChar& c : out)
        if (c == QLatin1Char('9')) c = QLatin1Char(' ');
    const QList<Group> groups = digitGroups(layout);

    QStringView rest = text;
    bool restUsed = false;
    for (int g = 0; g < groups.size(); ++g) {
        const Group grp = groups[g];
        // The part of the text for this group: up to the literal that follows it.
        QStringView part;
        if (!restUsed) {
            const int end = grp.start + grp.length;
            if (end < layout.size()) {
                const qsizetype p = rest.indexOf(layout[end]);
                if (p >= 0) {
                    part = rest.left(p);
                    rest = rest.mid(p + 1);
                } else {
                    // With no literal left in the text, this group takes all of the rest and later
                    // groups stay blank: "12" in "999,99" gives " 12,  ".
                    part = rest;
                    restUsed = true;
                }
            } else {
                part = rest;
                restUsed = true;
            }
        }
        const bool first = g == 0, last = g == groups.size() - 1;
        if (first && !last) {
            // Only the left side is trimmed, as a blank after a digit still holds a position. "95"
            // in a group of three starts at 0 + 3 - 2 = 1.
            part = trimLeft(part).left(grp.length);
            place(out, grp.start + grp.length - int(part.size()), part);
        } else if (last && !first) {
            part = trimRight(part).left(grp.length);
            place(out, grp.start, part);
        } else if (!first && !last && part.size() == grp.length) {
            // A middle part of full length keeps its inner blanks, so " 9" stays " 9".
            place(out, grp.start, part);
        } else {
            // For a single group or a middle part of another length: "1-9-2010" becomes " 1-9
            // -2010".
            part = TrimView(part).left(grp.length);
            place(out, grp.start, part);
        }
    }
    return out;
}

QString FittedFieldText(FieldMask mask, QStringView text) { return MaskedFieldText(mask, FitToMask(mask, text)); }
