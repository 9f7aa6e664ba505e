#include "reports/cardspainter.h"

#include "common/safekeeping.h"
#include "reports/reportguard.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QVarLengthArray>

#include <memory>

namespace {

// Laid out texts are kept up to this many; then forgotten and laid out anew.
constexpr qsizetype kKeptTexts = 4096;

// A text drawn as one line without wrapping or clipping looks as its
// layout would: no line breaks, tabs or other controls, no blanks at its end.
bool plainLine(const QString& text) {
    if (text.isEmpty() || text.back().isSpace()) return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            return false;
    return true;
}

QRectF labelBox(const CardLabel& label, qreal scale) {
    return QRectF(label.rect.left() * scale, label.rect.top() * scale, label.rect.width() * scale,
                  label.rect.height() * scale);
}

// A text of one style laid out once: as one line from its left end, or
// wrapped in a box of that size and alignment.
struct TextKey {
    QString text;
    int style;
    bool oneLine;
    QSizeF box;
    int alignment;
    bool operator==(const TextKey& o) const {
        return style == o.style && oneLine == o.oneLine && alignment == o.alignment && box == o.box && text == o.text;
    }
};
size_t qHash(const TextKey& k, size_t seed = 0) {
    return qHashMulti(seed, k.text, k.style, k.oneLine, k.box.width(), k.box.height(), k.alignment);
}

struct LaidOut {
    QTextLayout layout;
    int lines = 0; // drawn: the first always, further ones while they fit the box
    qreal width = 0; // of the one line
};

} // namespace

// One font and its line height per style; each text laid out once for all the
// labels and pages that show it.
class CardPagePainter::Texts {
public:
    explicit Texts(QPaintDevice* device) : m_device(device) {}
    // The label's text as its layout at the box's width shows it: the first
    // line always, further lines while they fit the box's height, clipped at
    // the box. A text that fits the box on one line is drawn as that line,
    // without a clip.
    void paintLabel(QPainter& painter, const CardLabel& label, qreal scale) {
        if (label.text.isEmpty()) return;
        const QRectF box = labelBox(label, scale);
        const int style = styleOf(label.fontSize, label.bold);
        if (plainLine(label.text) && m_styles[style].height <= box.height()) {
            const LaidOut& t = laidOut({label.text, style, true, QSizeF(), 0});
            if (t.width <= box.width()) {
                qreal x = box.left();
                if (label.alignment & Qt::AlignRight) x = box.right() - t.width;
                else if (label.alignment & Qt::AlignHCenter) x = box.left() + (box.width() - t.width) / 2;
                t.layout.lineAt(0).draw(&painter, QPointF(x, box.top()));
                return;
            }
        }
        const LaidOut& t = laidOut({label.text, style, false, box.size(), int(label.alignment)});
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
        for (int i = 0; i < t.lines; ++i) t.layout.lineAt(i).draw(&painter, box.topLeft());
        painter.restore();
    }

private:
    struct Style {
        int points;
        bool bold;
        QFont font;
        qreal height; // of a line
    };
    int styleOf(int points, bool bold) {
        for (qsizetype i = 0; i < m_styles.size(); ++i)
            if (m_styles[i].points == points && m_styles[i].bold == bold) return int(i);
        const QFont font(CardFont(points, bold), m_device);
        m_styles.append({points, bold, font, QFontMetricsF(font, m_device).height()});
        return int(m_styles.size() - 1);
    }
    const LaidOut& laidOut(const TextKey& key) {
        if (const auto it = m_laidOut.constFind(key); it != m_laidOut.constEnd()) return **it;
        if (m_laidOut.size() >= kKeptTexts) m_laidOut.clear();
        auto t = std::make_shared<LaidOut>();
        t->layout.setText(key.text);
        t->layout.setFont(m_styles[key.style].font);
        QTextOption option(key.oneLine ? Qt::AlignLeft | Qt::AlignTop : Qt::Alignment(key.alignment) | Qt::AlignTop);
        option.setWrapMode(key.oneLine ? QTextOption::NoWrap : QTextOption::WordWrap);
        t->layout.setTextOption(option);
        qreal y = 0;
        t->layout.beginLayout();
        for (QTextLine line = t->layout.createLine(); line.isValid(); line = t->layout.createLine()) {
            line.setLineWidth(key.oneLine ? kOneLineWidth : key.box.width());
            if (t->lines > 0 && (key.oneLine || y + line.height() > key.box.height())) break;
            line.setPosition(QPointF(0, y));
            y += line.height();
            if (t->lines++ == 0) t->width = line.naturalTextWidth();
        }
        t->layout.endLayout();
        return **m_laidOut.insert(key, std::move(t));
    }

    static constexpr qreal kOneLineWidth = 1e6;
    QPaintDevice* m_device;
    QList<Style> m_styles;
    QHash<TextKey, std::shared_ptr<LaidOut>> m_laidOut;
};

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

CardPagePainter::CardPagePainter(QPaintDevice* device) : m_texts(std::make_unique<Texts>(device)) {}
CardPagePainter::~CardPagePainter() = default;

void CardPagePainter::paint(QPainter& painter, const CardPage& page) {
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
    painter.setPen(Qt::black);
    for (const CardLabel& label : page.labels) m_texts->paintLabel(painter, label, scale);
    painter.restore();
}

void PaintCardPage(QPainter& painter, const CardPage& page) { CardPagePainter(painter.device()).paint(painter, page); }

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
        CardPagePainter cards(&writer);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            cards.paint(painter, pages[i]);
        }
        painter.end();
    }
    return bytes;
}

FileResult WriteCardsPdf(const QString& path, const QList<CardPage>& pages) {
    if (const FileResult refused = CheckReportTarget(path); !refused.ok) return refused;
    return WriteReplacingLeftovers(path, CardsPdfBytes(pages), FileMark::Plain);
}
