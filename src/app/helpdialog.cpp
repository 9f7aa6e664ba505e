#include "app/helpdialog.h"

#include "common/text.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QVBoxLayout>

namespace {
// Pictures wider than this are shown scaled down to it.
constexpr int kImageWidth = 800;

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
        c.mergeCharFormat(f);
    }
}

void fitImages(QTextDocument* doc) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.charFormat().isImageFormat()) continue;
            QTextImageFormat img = frag.charFormat().toImageFormat();
            const QVariant data = doc->resource(QTextDocument::ImageResource, QUrl(img.name()));
            const QImage picture =
                data.typeId() == QMetaType::QImage ? data.value<QImage>() : QImage::fromData(data.toByteArray());
            if (picture.isNull() || picture.width() <= kImageWidth) continue;
            img.setWidth(kImageWidth);
            img.setHeight(qreal(picture.height()) * kImageWidth / picture.width());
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
    fitImages(BrowserPodrecznik->document());
    connect(BrowserPodrecznik, &QTextBrowser::anchorClicked, this, &TfrmPodrecznik::followLink);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("Zamknij"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BrowserPodrecznik, 1);
    layout->addWidget(buttons);

    QSize size(kImageWidth + 120, 760);
    if (const QScreen* s = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(40, 80));
    resize(size);
}

QUrl TfrmPodrecznik::GuideUrl() { return QUrl(QStringLiteral("qrc:/docs/podrecznik.md")); }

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
    BrowserPodrecznik->scrollToAnchor(url.fragment());
}
