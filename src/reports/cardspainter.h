#pragma once
// Draws card pages (cards.h) on any paint device: a printer, a PDF writer or
// an image. Qt Gui; a QGuiApplication must exist.
#include "common/files.h"
#include "reports/cards.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <memory>

class QPainter;
class QPaintDevice;

// Liberation Sans (Arial's metrics), Arial where that is what the system has.
QFont CardFont(int pointSize, bool bold);
// A4 landscape with margins of 10 mm.
QPageLayout CardPageLayout();

// Draws the page with the painter's origin at the paper's top-left corner, at
// the resolution of the painter's device. Each label gets its white box, its
// text wrapped at word boundaries inside the box and clipped at its edges.
void PaintCardPage(QPainter& painter, const CardPage& page);

// Draws the pages of one document as PaintCardPage, each on the device given,
// keeping the fonts and the texts laid out for the pages after: the cards of a
// class share most of their texts.
class CardPagePainter {
public:
    explicit CardPagePainter(QPaintDevice* device);
    ~CardPagePainter();
    CardPagePainter(const CardPagePainter&) = delete;
    CardPagePainter& operator=(const CardPagePainter&) = delete;
    void paint(QPainter& painter, const CardPage& page);

private:
    class Texts;
    std::unique_ptr<Texts> m_texts;
};

// The pages as one PDF document: A4 landscape, fonts embedded, titled as
// its first page. Empty without pages.
QByteArray CardsPdfBytes(const QList<CardPage>& pages);
// Writes CardsPdfBytes atomically at the path; the previous file stays on
// failure. A file that holds the tutor's data (KeptFileAt) is never replaced.
FileResult WriteCardsPdf(const QString& path, const QList<CardPage>& pages);
