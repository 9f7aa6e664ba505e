/*
 * Trims, recases, compares, pads, splits and parses text. Letter case beyond ASCII goes through
 * two lookup tables, built on first use from the decoded upper half of Windows-1250. The
 * case-blind comparisons lower one character at a time with the same function as LowerCase, so the
 * two agree. Trimming goes through TrimView, which counts U+0020 and everything below it as blank.
 * SplitAtFirst is the one helper that changes its argument in place.
 */
#include "common/text.h"

#include "common/codec.h"

#include <QHash>
#include <QSet>
#include <array>
#include <mutex>

namespace {

struct CaseTables {
    // For the non-ASCII characters of Windows-1250: pairs of (lower, upper).
    QHash<char16_t, char16_t> toUpper;
    QHash<char16_t, char16_t> toLower;
    QSet<char16_t> inCodePage;
};

const CaseTables& tables() {
    // A function-local static is initialised once even when several threads arrive together; after
    // that the tables are only read.
    static const CaseTables t = [] {
        CaseTables r;
        QByteArray all;
        for (int b = 0x80; b <= 0xFF; ++b) all.append(char(b));
        for (QChar c : DecodeWin1250(all))
            if (c.unicode() >= 0xA0) r.inCodePage.insert(c.unicode());
        for (char16_t c : r.inCodePage) {
            const QChar u = QChar(c).toUpper();
            const QChar l = QChar(c).toLower();
            // A pair is kept only when the other case is in the code page too: the capital of µ is
            // U+039C, which is not, so µ gets no entry and comes back unchanged.
            if (u.unicode() != c && r.inCodePage.contains(u.unicode())) r.toUpper.insert(c, u.unicode());
            if (l.unicode() != c && r.inCodePage.contains(l.unicode())) r.toLower.insert(c, l.unicode());
        }
        return r;
    }();
    return t;
}

inline bool isBlank(QChar c) { return c.unicode() <= 0x20; }

} // namespace

// The view points into the caller's characters, which must outlive it. The second loop stops at b,
// so all-blank text gives an empty view.
QStringView TrimView(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.mid(b, e - b);
}

QString Trim(const QString& s) {
    const QStringView v = TrimView(s);
    if (v.size() == s.size()) return s;
    return v.toString();
}

bool IsBlankText(const QString& s) { return TrimView(s).isEmpty(); }

QChar UpperChar(QChar c) {
    const char16_t u = c.unicode();
    // ASCII letters lie 32 apart ('a' 97, 'A' 65), so they need no table lookup.
    if (u < 0x80) return (u >= 'a' && u <= 'z') ? QChar(char16_t(u - 32)) : c;
    const auto& t = tables();
    auto it = t.toUpper.constFind(u);
    return it == t.toUpper.constEnd() ? c : QChar(*it);
}

QChar LowerChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80) return (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + 32)) : c;
    const auto& t = tables();
    auto it = t.toLower.constFind(u);
    return it == t.toLower.constEnd() ? c : QChar(*it);
}

QString UpperCase(const QString& s) {
    QString r = s;
    for (QChar& c : r) c = UpperChar(c);
    return r;
}

QString LowerCase(const QString& s) {
    QString r = s;
    for (QChar& c : r) c = LowerChar(c);
    return r;
}

bool SameTextCI(QStringView a, QStringView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && LowerChar(a[i]) != LowerChar(b[i])) return false;
    return true;
}

bool StartsWithCI(QStringView text, QStringView prefix) {
    return prefix.size() <= text.size() && SameTextCI(text.left(prefix.size()), prefix);
}

// A null result means another line and an empty one means the key without a value: with the key
// "a=", the line " A= " gives empty and "b=1" gives null.
QStringView KeyLineValue(QStringView line, QStringView key) {
    const QStringView t = TrimView(line);
    if (!StartsWithCI(t, key)) return {};
    const QStringView v = TrimView(t.mid(key.size()));
    return v.isNull() ? QStringView(u"") : v;
}

QString OneLineText(const QString& text) {
    QString v = text;
    for (QChar& c : v)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return Trim(v);
}

// Without apply, or with an unknown mode, the text is still trimmed. Title case with separator '-'
// turns "ab cD-ef" into "Ab Cd-Ef".
QString ChangeCase(const QString& text, QChar separator, int mode, bool apply) {
    const QString t = Trim(text);
    if (t.isEmpty() || !apply) return t;
    switch (mode) {
    case CaseLower:
    case CaseLower1: return LowerCase(t);
    case CaseUpper: return UpperCase(t);
    case CaseTitle: {
        QString r = t;
        for (qsizetype i = 1; i < r.size(); ++i) {
            const QChar prev = t[i - 1];
            r[i] = (prev == QLatin1Char(' ') || prev == separator) ? UpperChar(t[i]) : LowerChar(t[i]);
        }
        r[0] = UpperChar(t[0]);
        return r;
    }
    default: return t;
    }
}

QString RepeatChar(int count, QChar c) { return count > 0 ? QString(count, c) : QString(); }

QString Blanks(int count) { return RepeatChar(count, QLatin1Char(' ')); }

QString PadToWidth(const QString& text, QChar fill, int width, bool leftAlign) {
    const QString t = Trim(text);
    if (t.isEmpty() || t.size() >= width) return t;
    // One place goes to the blank between text and fill: "ab" at width 6 with '.' gets three dots,
    // "ab ...". Longer text is never cut.
    const int n = width - int(t.size()) - 1;
    return leftAlign ? t + QLatin1Char(' ') + RepeatChar(n, fill) : RepeatChar(n, fill) + QLatin1Char(' ') + t;
}

QString TwoDigits(const QString& text) { return text.size() == 1 ? QLatin1Char('0') + text : text; }

QString RemoveBlanks(const QString& text) {
    QString t = Trim(text);
    t.remove(QLatin1Char(' '));
    return t;
}

// The text is trimmed first. When separator and text are both non-empty and the
// separator occurs, the head is the part before its first occurrence and the
// text keeps the part after it; otherwise the head is the whole text.
QString SplitAtFirst(const QString& separator, QString& text) {
    text = Trim(text);
    if (separator.isEmpty() || text.isEmpty()) return QString();
    const qsizetype p = text.indexOf(separator);
    // Here text keeps its content as well, so a caller looping until it is empty must notice a
    // missing separator itself.
    if (p < 0) return text;
    const QString head = text.left(p);
    text = text.mid(p + separator.size());
    return head;
}

int ToIntDef(QStringView s, int fallback) {
    if (s.isEmpty()) return fallback;
    qsizetype i = 0;
    bool neg = false;
    if (s[0] == QLatin1Char('-') || s[0] == QLatin1Char('+')) {
        neg = s[0] == QLatin1Char('-');
        i = 1;
    }
    if (i >= s.size()) return fallback;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < '0' || c > '9') return fallback;
        v = v * 10 + (c - '0');
        // Stopping here keeps v from overflowing on long input. 2147483648 may pass because the
        // sign is applied later: with a minus it fits, without one the last check refuses it.
        if (v > qint64(2147483648LL)) return fallback;
    }
    if (neg) v = -v;
    if (v > 2147483647LL || v < -2147483648LL) return fallback;
    return int(v);
}
