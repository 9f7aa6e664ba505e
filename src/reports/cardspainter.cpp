#include "reports/cardspainter.h"

#include "common/safekeeping.h"
#include "reports/reportguard.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QVarLengthArray>

namespace {

// The label fonts of one device: one font and its metrics per style.
class LabelFonts {
public:
    explicit LabelFonts(QPaintDevice* device) : m_device(device) {}
    struct Style {
        int points;
        bool bold;
        QFont font;
        QFontMetricsF metrics;
    };
    const Style& of(int points, bool bold) {
        for (const Style& s : m_styles)
            if (s.points == points && s.bold == bold) return s;
        const QFont font(CardFont(points, bold), m_device);
        m_styles.append({points, bold, font, QFontMetricsF(font, m_device)});
        return m_styles.last();
    }

private:
    QPaintDevice* m_device;
    QList<Style> m_styles;
};

// A text drawn as one line without wrapping or clipping looks as its
// layout would: no line breaks, tabs or other controls, no blanks at its end.
bool plainLine(const QString& text) {
    if (text.isEmpty() || text.back().isSpace()) return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return false;
    return true;
}

// The label's text, laid out line by line at the box's width: the first line
// always, further lines while they fit the box's height. A text that fits
// the box on one line is drawn as that line, without a layout or a clip.
QRectF labelBox(const CardLabel& label, qreal scale) {
    return QRectF(label.rect.left() * scale, label.rect.top() * scale, label.rect.width() * scale,
                  label.rect.height() * scale);
}

void paintLabel(QPainter& painter, const CardLabel& label, qreal scale, LabelFonts& fonts) {
    if (label.text.isEmpty()) return;
    const QRectF box = labelBox(label, scale);
    const LabelFonts::Style& style = fonts.of(label.fontSize, label.bold);
    painter.setFont(style.font);
    painter.setPen(Qt::black);
    if (plainLine(label.text) && style.metrics.height() <= box.height()) {
        const qreal width = style.metrics.horizontalAdvance(label.text);
        if (width <= box.width()) {
            qreal x = box.left();
            if (label.alignment & Qt::AlignRight) x = box.right() - width;
            else if (label.alignment & Qt::AlignHCenter) x = box.left() + (box.width() - width) / 2;
            painter.drawText(QPointF(x, box.top() + style.metrics.ascent()), label.text);
            return;
        }
    }

    QPaintDevice* device = painter.device();
    QTextLayout layout(label.text, style.font, device);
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

    // The labels' white boxes in one go (no two labels overlap), then their texts.
    QVarLengthArray<QRectF, 192> boxes;
    for (const CardLabel& label : page.labels)
        if (!label.text.isEmpty()) boxes.append(labelBox(label, scale));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRects(boxes.constData(), int(boxes.size()));
    painter.setBrush(Qt::NoBrush);
    LabelFonts fonts(painter.device());
    for (const CardLabel& label : page.labels) paintLabel(painter, label, scale, fonts);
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
