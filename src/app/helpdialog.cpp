/*
 * Shows the Markdown guide from the program's resources in a browser with a single Close button.
 * The constructor loads the guide first and only then names its headings, because the names are
 * written into the loaded document. Each resize of the browser's viewport passes through
 * eventFilter, which refits the pictures to the new width. A clicked link comes to followLink,
 * which scrolls to the anchor that nameHeadings made with HeadingAnchor, so both sides depend on
 * the same naming rule.
 */
#include "app/helpdialog.h"

#include "common/text.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QtMath>
#include <QGuiApplication>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kPageWidth = 800;

// Every heading becomes an anchor named as the guide's links name it.
void nameHeadings(QTextDocument* doc) {
    QSet<QString> used;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() <= 0 || b.length() <= 1) continue;
        const QString base = TfrmPodrecznik::HeadingAnchor(b.text());
        QString name = base;
        for (int n = 1; used.contains(name); ++n) name = base + QLatin1Char('-') + QString::number(n);
        used.insert(name);
        QTextCursor c(b);
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setAnchor(true);
        f.setAnchorNames({name});
        // Merging adds the anchor and leaves the heading's own size and weight as they are.
        c.mergeCharFormat(f);
    }
}

// Pictures wider than the page are scaled down to its width.
void fitImages(QTextDocument* doc, int width) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat()) continue;
            QTextImageFormat img = frag.charFormat().toImageFormat();
            // The size is read from the picture itself, not from the format set earlier, so a
            // picture shrunk in a narrow window grows again in a wider one.
            const QSize picture =
                QImageReader(QLatin1Char(':') + TfrmPodrecznik::GuideUrl().resolved(QUrl(img.name())).path()).size();
            if (!picture.isValid()) continue;
            const int shown = std::min(picture.width(), width);
            // A width already right is left alone, so a resize that changes nothing does not lay
            // the document out again.
            if (qRound(img.width()) == shown) continue;
            img.setWidth(shown);
            // The height keeps the proportions: a picture of 1600 x 900 on a page of 800 becomes
            // 800 x 450.
            img.setHeight(qreal(picture.height()) * shown / picture.width());
            QTextCursor c(doc);
            c.setPosition(frag.position());
            c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
            c.setCharFormat(img);
        }
    }
}
} // namespace

TfrmPodrecznik::TfrmPodrecznik(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPodrecznik"));
    setWindowTitle(QStringLiteral("Podręcznik"));
    BrowserPodrecznik = new QTextBrowser(this);
    BrowserPodrecznik->setObjectName(QStringLiteral("BrowserPodrecznik"));
    // Links are followed here: within the guide only.
    BrowserPodrecznik->setOpenLinks(false);
    BrowserPodrecznik->setSource(GuideUrl(), QTextDocument::MarkdownResource);
    nameHeadings(BrowserPodrecznik->document());
    BrowserPodrecznik->viewport()->installEventFilter(this);
    connect(BrowserPodrecznik, &QTextBrowser::anchorClicked, this, &TfrmPodrecznik::followLink);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BrowserPodrecznik, 1);
    layout->addWidget(buttons);

    // The wanted size is 920 x 760, cut to the free screen area less a border: with 1366 x 728
    // free it becomes 920 x 648.
    QSize size(kPageWidth + 120, 760);
    if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 80));
    resize(size);
}

bool TfrmPodrecznik::eventFilter(QObject* watched, QEvent* event) {
    if (watched == BrowserPodrecznik->viewport() && event->type() == QEvent::Resize) {
        QTextDocument* doc = BrowserPodrecznik->document();
        // Room is kept for the vertical scroll bar, which the pictures' own height brings.
        const int bar = BrowserPodrecznik->verticalScrollBar()->isVisible()
                            ? 0
                            : BrowserPodrecznik->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        fitImages(doc, BrowserPodrecznik->viewport()->width() - bar - 2 * qCeil(doc->documentMargin()) - 4);
    }
    return QDialog::eventFilter(watched, event);
}

QUrl TfrmPodrecznik::GuideUrl() { return QUrl(QStringLiteral("qrc:/docs/podrecznik.md")); }

// Each blank gives its own hyphen and dropped signs leave nothing behind: "Druk – PDF" becomes
// "druk--pdf".
QString TfrmPodrecznik::HeadingAnchor(const QString& heading) {
    QString out;
    for (const QChar c : LowerCase(Trim(heading))) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_'))
            out += c;
        else if (c == QLatin1Char(' '))
            out += QLatin1Char('-');
    }
    return out;
}

void TfrmPodrecznik::followLink(const QUrl& url) {
    // Links to other files (the README beside the guide) are not followed.
    if (!url.hasFragment() || url.adjusted(QUrl::RemoveFragment) != GuideUrl()) return;
    // fragment() gives Polish letters decoded, as they stand in the anchor names.
    BrowserPodrecznik->scrollToAnchor(url.fragment());
}
