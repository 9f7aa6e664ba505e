/*
 * Turns a column of the grade counts into a bar chart, on screen or as a PNG. GradeChartBars picks
 * the numbers, LayoutGradeChart computes rectangles from them, and PaintGradeChart draws these;
 * the widget and toImage share that painting, so both look alike. GradeChartPanel links the chart
 * to a GradeCountsTab: follow must be called once with the tab, after which a cellClicked from its
 * upper table, or a call to refresh, reads the counts and current column again.
 */
#include "conference/gradechart.h"

#include "common/files.h"
#include "common/messages.h"
#include "common/platform.h"
#include "common/text.h"
#include "conference/gradecountstab.h"
#include "sheet/gradesheet.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The rows 1 … 7 of the per-subject table, in their order.
const char* const kLabels[] = {"cel (6)", "bdb (5)", "db (4)", "dost (3)", "dop (2)", "ndst (1)", "nkl"};
// Ties together kLabels, kBarColours and table rows 1 to 7. The compiler doesn't check the length
// of kLabels against it, so a new row means changing all of them in the same order.
constexpr int kBars = 7;

const QColor kBarColours[kBars] = {QColor(0x2e, 0x7d, 0x32), QColor(0x55, 0x8b, 0x2f), QColor(0x15, 0x65, 0xc0),
                                   QColor(0x42, 0x7a, 0xb5), QColor(0xef, 0x8f, 0x00), QColor(0xc6, 0x28, 0x28),
                                   QColor(0x75, 0x75, 0x75)};

} // namespace

// Gives 0 for no bars or all-zero counts, which LayoutGradeChart tests before dividing.
int GradeChartData::maxCount() const {
    int m = 0;
    for (const GradeChartBar& b : bars) m = std::max(m, b.count);
    return m;
}

GradeChartData GradeChartBars(const GradeCounts& counts, int column) {
    const CellTable& t = counts.StringGridLiczbaOcen1;
    // The first and last columns aren't subjects: with ColCount() 12, columns 1 to 10 are, while 0
    // and 11 give the whole class.
    const bool subject = column >= 1 && column < t.ColCount() - 1;
    GradeChartData d;
    if (subject) {
        QString name = FullSubjectName(t, column);
        // The heading in row 0 stands in when there is no full name.
        if (name.isEmpty()) name = t.trimmedCell(column, 0);
        d.title = QStringLiteral("Rozkład ocen: ") + name;
    } else {
        d.title = QStringLiteral("Rozkład ocen: cała klasa");
    }
    for (int i = 0; i < kBars; ++i) {
        // Row 0 holds the headings, so bar 0, "cel (6)", reads row 1 and bar 6, "nkl", reads row
        // 7.
        const int row = i + 1;
        int n = 0;
        if (subject) {
            n = ToIntDef(t.trimmedCell(column, row), 0);
        } else {
            for (int c = 1; c < t.ColCount() - 1; ++c) n += ToIntDef(t.trimmedCell(c, row), 0);
        }
        d.bars.append({QString::fromUtf8(kLabels[i]), n});
    }
    return d;
}

GradeChartGeometry LayoutGradeChart(const GradeChartData& data, const QRect& area, int lineHeight) {
    GradeChartGeometry g;
    const int margin = 8;
    const QRect inner = area.adjusted(margin, margin, -margin, -margin);
    g.title = QRect(inner.left(), inner.top(), inner.width(), lineHeight * 3 / 2);
    const int labelBand = 2 * lineHeight + 6; // a label may take two lines
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 here and in base. For a
    // 340 x 300 area at 0,0 and lineHeight 15, the title covers rows 8 to 29, top is 49, base is
    // 256 and the plot is 207 high.
    const int top = g.title.bottom() + 1 + lineHeight + 4; // room for the tallest bar's count
    const int base = inner.bottom() + 1 - labelBand;       // the line the bars stand on
    g.plot = QRect(inner.left(), top, inner.width(), std::max(0, base - top));
    const int n = int(data.bars.size());
    if (n == 0) return g;
    // Whole pixels only: a plot 324 wide with 7 bars gives slots of 46, with 2 pixels left over at
    // the right, and bars of 27 starting 9 pixels into their slot.
    const int slot = g.plot.width() / n;
    const int barWidth = std::max(1, slot * 3 / 5);
    const qint64 max = data.maxCount();
    const qint64 height = g.plot.height();
    for (int i = 0; i < n; ++i) {
        const int slotLeft = g.plot.left() + i * slot;
        const int x = slotLeft + (slot - barWidth) / 2;
        // Adding max before dividing by 2 * max rounds to the nearest pixel. With max 3 and height
        // 100, a count of 1 gives 203 / 6 = 33, 2 gives 403 / 6 = 67 and 3 gives the full 100.
        const int h = max > 0 ? int((2 * data.bars[i].count * height + max) / (2 * max)) : 0;
        const int barTop = g.plot.top() + g.plot.height() - h;
        g.bars.append(QRect(x, barTop, barWidth, h));
        // Ends 2 pixels above the bar; for the tallest bar it falls in the line kept free under
        // the title.
        g.counts.append(QRect(slotLeft, barTop - lineHeight - 2, slot, lineHeight));
        g.labels.append(QRect(slotLeft, base + 4, slot, 2 * lineHeight));
    }
    return g;
}

void PaintGradeChart(QPainter& p, const QRect& area, const GradeChartData& data) {
    p.save();
    p.fillRect(area, Qt::white);
    p.setPen(QColor(0xbd, 0xbd, 0xbd));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so it is
    // shrunk to stay inside the area.
    p.drawRect(area.adjusted(0, 0, -1, -1));
    const QFontMetrics fm(p.font());
    const GradeChartGeometry g = LayoutGradeChart(data, area, fm.height());

    const QFont normal = p.font();
    QFont bold = normal;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(Qt::black);
    // Shortened with the bold font's metrics, since the normal font's widths would let a long
    // title run past its rectangle.
    p.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(bold).elidedText(data.title, Qt::ElideRight, g.title.width()));
    p.setFont(normal);

    const int base = g.plot.top() + g.plot.height();
    p.setPen(QColor(0x42, 0x42, 0x42));
    p.drawLine(g.plot.left(), base, g.plot.right(), base);
    for (int i = 0; i < g.bars.size(); ++i) {
        // The modulo starts the colours again from the eighth bar, as setData accepts any number
        // of them. A count of 0 has no bar to fill but still gets its number and label.
        if (!g.bars[i].isEmpty()) p.fillRect(g.bars[i], kBarColours[i % kBars]);
        p.setPen(Qt::black);
        p.drawText(g.counts[i], Qt::AlignHCenter | Qt::AlignBottom, QString::number(data.bars[i].count));
        p.drawText(g.labels[i], Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, data.bars[i].label);
    }
    p.restore();
}

// --- The widget ---

GradeChart::GradeChart(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GradeChart"));
    // Column 0 is never a subject, so the chart has a title and seven bars before any tab is
    // followed.
    setData(GradeChartBars(GradeCounts(), 0));
}

void GradeChart::setColumn(const GradeCounts& counts, int column) { setData(GradeChartBars(counts, column)); }

void GradeChart::setData(const GradeChartData& data) {
    m_data = data;
    setToolTip(m_data.title);
    update();
}

QImage GradeChart::toImage(const QSize& size) const {
    // A widget not yet laid out (or squeezed) is saved at its natural size.
    const QSize own = this->size();
    const QSize min = minimumSizeHint();
    // Both dimensions must reach the minimum: a widget 200 wide and 400 high is saved at 340 x
    // 300, because 200 is below 220.
    const QSize s = !size.isEmpty() ? size : own.width() >= min.width() && own.height() >= min.height() ? own : sizeHint();
    QImage image(s, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // A painter on an image doesn't take over the widget's font, and the layout depends on the
    // font's height.
    p.setFont(font());
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintGradeChart(p, image.rect(), m_data);
    return image;
}

QMenu* GradeChart::createContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QAction* save = menu->addAction(QStringLiteral("Zapisz wykres jako PNG..."));
    save->setObjectName(QStringLiteral("actZapiszWykresPNG"));
    connect(save, &QAction::triggered, this, &GradeChart::saveAsPng);
    return menu;
}

void GradeChart::saveAsPng() {
    FileDialogRequest request;
    request.title = QStringLiteral("Zapisz wykres jako PNG");
    request.fileName = QStringLiteral("wykres-ocen.png");
    request.filter = QStringLiteral("Obraz PNG (*.png)");
    request.defaultSuffix = QStringLiteral("png");
    QString path = Trim(Platform::instance().saveFileName(this, request));
    if (path.isEmpty()) return;
    // "klasa.PNG" stays as it is, while "klasa" becomes "klasa.png".
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) path += QStringLiteral(".png");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    toImage().save(&buffer, "PNG");
    const FileResult r = WriteFileAtomically(path, bytes, FileMark::Plain);
    if (!r.ok)
        ShowMessageBox(MessageError, QString(), QStringLiteral("Nie można zapisać pliku:\n%1\n\n%2").arg(r.path, r.error));
}

void GradeChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintGradeChart(p, rect(), m_data);
}

void GradeChart::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(this);
    // popup returns at once, so the menu has to outlive this handler and delete itself; otherwise
    // each right click would leave another child menu behind.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// --- The panel ---

GradeChartPanel::GradeChartPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GradeChartPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("tbWykresOcen"));
    m_toggle->setCheckable(true);
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setToolTip(QStringLiteral("Pokaż lub ukryj wykres rozkładu ocen"));
    m_chart = new GradeChart(this);
    layout->addWidget(m_toggle, 0, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(m_chart, 1);
    // As wide as it needs: the tab beside it takes the rest.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    connect(m_toggle, &QToolButton::toggled, this, &GradeChartPanel::setExpanded);
    setExpanded(true);
}

bool GradeChartPanel::isExpanded() const { return m_toggle->isChecked(); }

void GradeChartPanel::setExpanded(bool expanded) {
    // When the state changes, setChecked emits toggled, which calls this method again with the
    // same value. The inner setChecked then changes nothing, so the nesting stops there. The
    // button holds the only record of the state, and isExpanded reads it from there.
    m_toggle->setChecked(expanded);
    m_toggle->setArrowType(expanded ? Qt::RightArrow : Qt::LeftArrow);
    m_toggle->setText(expanded ? QStringLiteral("Ukryj wykres") : QStringLiteral("Wykres"));
    m_chart->setVisible(expanded);
    updateGeometry();
}

void GradeChartPanel::follow(GradeCountsTab* tab) {
    // Drops every connection from the former table to this panel, or clicks there would go on
    // refreshing the chart. If that tab was destroyed, the QPointer is null and its connections
    // are already gone.
    if (m_tab) disconnect(m_tab->StringGridLiczbaOcen1, nullptr, this, nullptr);
    m_tab = tab;
    if (tab) connect(tab->StringGridLiczbaOcen1, &CellGrid::cellClicked, this, &GradeChartPanel::refresh);
    refresh();
}

void GradeChartPanel::refresh() {
    // With no tab, or once it has been destroyed, the chart keeps the data it last showed.
    if (m_tab) m_chart->setColumn(m_tab->counts(), m_tab->counts().StringGridLiczbaOcen1.Col());
}
