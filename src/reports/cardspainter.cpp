#include "reports/cardspainter.h"

#include "common/safekeeping.h"
#include "reports/reportguard.h"

#include <QBuffer>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QVarLengthArray>

namespace {

// The label's text, laid out line by line at the box's width: the first line
// always, further lines while they fit the box's height.
void paintLabel(QPainter& painter, const CardLabel& label, qreal scale) {
    if (label.text.isEmpty()) return;
    const QRectF box(label.rect.left() * scale, label.rect.top() * scale, label.rect.width() * scale,
                     label.rect.height() * scale);
    painter.fillRect(box, Qt::white);

    QPaintDevice* device = painter.device();
    const QFont font(CardFont(label.fontSize, label.bold), device);
    QTextLayout layout(label.text, font, device);
    QTextOption option(label.alignment | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QVarLengthArray<QTextLine, 4> lines;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        if (!lines.isEmpty() && y + line.height() > box.height()) break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();

    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(Qt::black);
    for (const QTextLine& line : lines) line.draw(&painter, box.topLeft());
    painter.restore();
}

} // namespace

QFont CardFont(int pointSize, bool bold) {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QPageLayout CardPageLayout() {
    const qreal m = CardLayout::MarginMm;
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(m, m, m, m),
                       QPageLayout::Millimeter);
}

void PaintCardPage(QPainter& painter, const CardPage& page) {
    const qreal scale = painter.device()->logicalDpiX() / CardLayout::UnitsPerInch;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    pen.setWidthF(scale);
    painter.setPen(pen);
    const qreal x = page.cuttingLineX() * scale;
    painter.drawLine(QPointF(x, page.cuttingBox.top() * scale),
                     QPointF(x, (page.cuttingBox.top() + page.cuttingBox.height()) * scale));

    for (const CardLabel& label : page.labels) paintLabel(painter, label, scale);
    painter.restore();
}

QByteArray CardsPdfBytes(const QList<CardPage>& pages) {
    if (pages.isEmpty()) return QByteArray();
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(pages.first().title);
        writer.setCreator(QStringLiteral("Mirawen"));
        // The painter's origin at the paper's corner: the layout places labels from there.
        QPageLayout layout = CardPageLayout();
        layout.setMinimumMargins(QMarginsF());
        layout.setMargins(QMarginsF());
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            PaintCardPage(painter, pages[i]);
        }
        painter.end();
    }
    return bytes;
}

FileResult WriteCardsPdf(const QString& path, const QList<CardPage>& pages) {
    if (const FileResult refused = CheckReportTarget(path); !refused.ok) return refused;
    return WriteReplacingLeftovers(path, CardsPdfBytes(pages), FileMark::Plain);
}
