/*
 * Turns a live widget tree into text and compares it with a stored fixture. dump starts at the top
 * widget: addTree writes a describe line for each widget, then its layout through addLayout, then
 * its child widgets, and the focus chain follows at the end. fixtureLines reads the expected
 * lines, and COMPARE_LINES stops at the first difference. recordIfAsked writes a dump in the
 * encoding and line ends that fixtureLines reads, so a recorded file can serve as the next
 * fixture.
 */
#pragma once
// A window as it was built, as lines of text: every widget (class, name,
// geometry, state, text, font, the colours set on it), every layout (margins,
// spacing, items with their places and stretches) and the tab order. Two builds
// that give the same lines look and behave the same.
#include "common/codec.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace widgettree {

// Text as a fixture holds it: one line, a character Windows-1250 lacks as \u{XXXX}.
inline QString quoted(const QString& text) {
    // Quotes and backslashes are escaped, so an unescaped quote always ends the text. The loop
    // sees UTF-16 units: a character beyond U+FFFF comes out as two escapes, one per surrogate.
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'"' || c == u'\\')
            out += QLatin1Char('\\') + c;
        else if (!IsWin1250Char(c) || c.unicode() < 0x20)
            out += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// Position, then size: QRect(10, 20, 100, 30) gives "10,20 100x30".
inline QString rect(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Lists just the roles whose brush was set in the palette, which keeps the platform's default
// colours out of the dump. A red background gives " window=#ff0000", and "
// disabled.window=#ff0000" for the disabled group. name() leaves out the alpha value.
inline QString colours(const QWidget* w) {
    static const std::pair<QPalette::ColorRole, const char*> roles[] = {
        {QPalette::Window, "window"}, {QPalette::WindowText, "windowText"}, {QPalette::Base, "base"},
        {QPalette::Text, "text"},     {QPalette::Button, "button"},         {QPalette::ButtonText, "buttonText"}};
    static const std::pair<QPalette::ColorGroup, const char*> groups[] = {
        {QPalette::Active, ""}, {QPalette::Disabled, "disabled."}};
    QString out;
    const QPalette& p = w->palette();
    for (const auto& [group, groupName] : groups)
        for (const auto& [role, roleName] : roles)
            if (p.isBrushSet(group, role))
                out += QStringLiteral(" %1%2=%3")
                           .arg(QLatin1String(groupName), QLatin1String(roleName), p.color(group, role).name());
    return out;
}

// The class name comes from the meta object, so a subclass without Q_OBJECT shows as its nearest
// base that has one. A label without an object name is told apart by its text, as in QLabel
// "Name".
inline QString widgetName(const QWidget* w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char(' ') + w->objectName();
    if (auto* l = qobject_cast<const QLabel*>(w); l && w->objectName().isEmpty() && !l->text().isEmpty())
        name += QLatin1Char(' ') + quoted(l->text());
    return name;
}

inline QString describe(const QWidget* w, const QWidget* top) {
    // The geometry is taken as it stands; nothing here activates a layout, so the window has to be
    // laid out before the dump.
    QString line = widgetName(w) + QLatin1Char(' ') + rect(w->geometry());
    // isVisibleTo asks whether the widget would show if top did, so the dump also works on a
    // window not shown yet. A child of a hidden panel counts as hidden. top is exempt, because an
    // unshown window is itself hidden.
    if (!w->isVisibleTo(top) && w != top) line += QStringLiteral(" hidden");
    if (!w->isEnabled()) line += QStringLiteral(" disabled");
    line += QStringLiteral(" focus=%1").arg(int(w->focusPolicy()));
    if (w->minimumSize() != QSize(0, 0)) line += QStringLiteral(" min=%1x%2").arg(w->minimumWidth()).arg(w->minimumHeight());
    // Either limit being set prints both: a maximum width of 200 alone gives " max=200x16777215".
    if (w->maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
        line += QStringLiteral(" max=%1x%2").arg(w->maximumWidth()).arg(w->maximumHeight());
    const QSizePolicy sp = w->sizePolicy();
    // Policies are written as enum values: Preferred both ways is "policy=5,5", Fixed is 0.
    line += QStringLiteral(" policy=%1,%2").arg(int(sp.horizontalPolicy())).arg(int(sp.verticalPolicy()));
    if (sp.retainSizeWhenHidden()) line += QStringLiteral(" retain");
    const QFont f = w->font();
    // pointSize() is -1 for a font whose size was set in pixels.
    line += QStringLiteral(" font=%1/%2%3").arg(f.family()).arg(f.pointSize()).arg(f.bold() ? QStringLiteral("b") : QString());
    if (w->autoFillBackground()) line += QStringLiteral(" fill");
    line += colours(w);
    // QLabel derives from QFrame, so it must be tested before the QFrame branch at the end, or its
    // text would be lost.
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        line += QStringLiteral(" text=") + quoted(l->text());
        const QPixmap p = l->pixmap();
        // Only the size of the picture is recorded, so a different image of equal size gives the
        // same line.
        if (!p.isNull()) line += QStringLiteral(" pixmap=%1x%2").arg(p.width()).arg(p.height());
        line += QStringLiteral(" align=%1").arg(int(l->alignment()));
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        line += QStringLiteral(" text=") + quoted(b->text());
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        line += QStringLiteral(" title=") + quoted(g->title());
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        line += QStringLiteral(" text=") + quoted(e->text());
        if (e->isReadOnly()) line += QStringLiteral(" readOnly");
        if (!e->inputMask().isEmpty()) line += QStringLiteral(" mask=") + quoted(e->inputMask());
    } else if (auto* c = qobject_cast<const QComboBox*>(w)) {
        // Entries other than the current one show only through the count.
        line += QStringLiteral(" items=%1 text=").arg(c->count()) + quoted(c->currentText());
    } else if (auto* frame = qobject_cast<const QFrame*>(w)) {
        line += QStringLiteral(" frame=%1,%2").arg(int(frame->frameShape())).arg(int(frame->frameShadow()));
    }
    if (!w->toolTip().isEmpty()) line += QStringLiteral(" tip=") + quoted(w->toolTip());
    return line;
}

// Writes a line for the layout, then one per item. Widgets in it get only their name and place
// here, as addTree describes them in full.
inline void addLayout(QStringList& lines, const QLayout* layout, const QString& indent) {
    const QMargins m = layout->contentsMargins();
    QString line = indent + QStringLiteral("layout %1 margins=%2,%3,%4,%5 spacing=%6")
                                .arg(QString::fromLatin1(layout->metaObject()->className()))
                                .arg(m.left())
                                .arg(m.top())
                                .arg(m.right())
                                .arg(m.bottom())
                                .arg(layout->spacing());
    // Both casts give null for other layout classes, whose items then carry an alignment but no
    // place.
    auto* grid = qobject_cast<const QGridLayout*>(layout);
    auto* box = qobject_cast<const QBoxLayout*>(layout);
    if (grid) {
        QStringList stretches;
        // Each column is index:stretch/minimum width, so "1:2/120" is column 1 with stretch 2 and
        // at least 120 pixels.
        for (int c = 0; c < grid->columnCount(); ++c)
            stretches << QStringLiteral("%1:%2/%3").arg(c).arg(grid->columnStretch(c)).arg(grid->columnMinimumWidth(c));
        line += QStringLiteral(" columns=") + stretches.join(u' ');
        stretches.clear();
        for (int r = 0; r < grid->rowCount(); ++r) stretches << QString::number(grid->rowStretch(r));
        line += QStringLiteral(" rows=") + stretches.join(u' ');
    }
    lines << line;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        QString place;
        if (grid) {
            int r, c, rs, cs;
            // Row, column, row span, column span: " at=2,0,1,3" starts in row 2, column 0 and
            // covers three columns.
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            place = QStringLiteral(" at=%1,%2,%3,%4").arg(r).arg(c).arg(rs).arg(cs);
        } else if (box) {
            place = QStringLiteral(" stretch=%1").arg(box->stretch(i));
        }
        place += QStringLiteral(" align=%1").arg(int(item->alignment()));
        const QString inner = indent + QStringLiteral("  ");
        if (QWidget* w = item->widget())
            lines << inner + QStringLiteral("- ") + widgetName(w) + place;
        else if (QLayout* l = item->layout()) {
            lines << inner + QStringLiteral("- layout") + place;
            // Nested layouts are reached only through this recursion, because addTree passes just
            // the layout installed on a widget.
            addLayout(lines, l, inner + QStringLiteral("  "));
        } else if (item->spacerItem())
            lines << inner + QStringLiteral("- spacer ") + rect(item->geometry()) + place;
    }
}

inline void addTree(QStringList& lines, const QWidget* w, const QWidget* top, const QString& indent) {
    lines << indent + describe(w, top);
    if (const QLayout* l = w->layout()) addLayout(lines, l, indent + QStringLiteral("  "));
    // Children come in the order of the parent's child list, so creating them in another order
    // changes the dump. The list also holds layouts and other objects; isWidgetType skips them and
    // makes the static_cast valid.
    for (const QObject* child : w->children())
        if (child->isWidgetType()) addTree(lines, static_cast<const QWidget*>(child), top, indent + QStringLiteral("  "));
}

// The tree under top (top included), then the widgets inside it that the Tab
// key reaches, in their order.
inline QStringList dump(QWidget* top) {
    QStringList lines;
    addTree(lines, top, top, QString());
    lines << QStringLiteral("tab order:");
    // The focus chain is a ring, so the walk ends on coming back to top. isAncestorOf matters when
    // top is part of a larger window, whose chain also runs through widgets outside it. TabFocus
    // is one bit of the policy: StrongFocus contains it, ClickFocus does not.
    for (QWidget* w = top->nextInFocusChain(); w && w != top; w = w->nextInFocusChain())
        if (top->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            lines << QStringLiteral("  ") + widgetName(w);
    return lines;
}

// The lines of a tests/data fixture (Windows-1250, CR LF).
inline QStringList fixtureLines(const char* name) {
    QStringList lines;
    // A missing fixture ends the run inside fixture(), so an empty list can only come from an
    // empty file.
    for (const QByteArray& l : fileLines(fixture(name))) lines << DecodeWin1250(l);
    return lines;
}

// With MIRAWEN_RECORD_LAYOUT naming a folder, the dump is written there under
// the fixture's name, to take in after a change of the window meant to be seen.
inline void recordIfAsked(const char* name, const QStringList& lines) {
    const QByteArray folder = qgetenv("MIRAWEN_RECORD_LAYOUT");
    if (folder.isEmpty()) return;
    // The folder must exist already, since opening a file does not create it; a failed open ends
    // the run. An earlier recording of the same name is overwritten.
    QFile f(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", name);
    // The file is opened without the Text flag, so CR LF is written out here; fileLines strips it
    // again on reading.
    for (const QString& l : lines) f.write(EncodeWin1250(l) + "\r\n");
}

} // namespace widgettree

// The first line that differs, with its number, or the missing/extra lines.
#define COMPARE_LINES(actual, expected)                                                                              \
    do {                                                                                                             \
        const QStringList a_ = (actual);                                                                             \
        const QStringList e_ = (expected);                                                                           \
        for (qsizetype i_ = 0; i_ < std::min(a_.size(), e_.size()); ++i_)                                            \
            if (a_[i_] != e_[i_]) {                                                                                  \
                qWarning("line %lld differs", static_cast<long long>(i_ + 1));                                       \
                QCOMPARE(a_[i_], e_[i_]);                                                                            \
            }                                                                                                        \
        QCOMPARE(a_.size(), e_.size());                                                                              \
    } while (false)
