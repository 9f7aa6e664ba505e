// Grade cards: the page's labels and texts as composed for the edge cases of a
// class, one page drawn to an image, the PDF of a fixture class read back by
// poppler's tools, `mirawen export --cards` as a process, and the preview,
// print and PDF commands through the platform seam.
#include "common/clock.h"
#include "common/codec.h"
#include "conference/conferenceform.h"
#include "options/programoptions.h"
#include "reports/cardprinting.h"
#include "reports/cards.h"
#include "reports/cardspainter.h"
#include "reports/exportcommand.h"

#include "dialogdriver.h"
#include "fakeplatform.h"
#include "sheetbuilder.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFontMetricsF>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrintPreviewWidget>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#ifndef MIRAWEN_TEST_DATA
#error "MIRAWEN_TEST_DATA must name the tests/data folder"
#endif

namespace {

// The fixed day behind the date texts expected here, such as "17 czerwca 2011r.". init() sets it
// as the Clock's day and settingsWith() passes it in directly, so the results do not depend on the
// day the tests run.
const QDate kToday(2011, 6, 17);

// Builds the settings for a card of class 3b from a short option string. With the default empty
// string the attendance and remarks rows are off and the tutor row is on, because the tutor is
// switched off by a mark and the other two are switched on by one.
CardSettings settingsWith(const QString& options = QString(), const QString& tutor = QStringLiteral("Małgorzata Żak")) {
    CardSettings s;
    s.className = QStringLiteral("3b");
    s.tutor = tutor;
    s.place = QStringLiteral("Kraków");
    s.today = kToday;
    // F: attendance row, U: remarks row, -W: no tutor row.
    s.attendanceRow = options.contains(QLatin1Char('F'));
    s.remarksRow = options.contains(QLatin1Char('U'));
    // Looked up as the two characters "-W", so it can stand beside the single letters in one
    // string; a text without it leaves the tutor row on.
    s.tutorRow = !options.contains(QStringLiteral("-W"));
    return s;
}

// Reads a label by its name. A name the page does not have ends the whole test program through
// qFatal, so a mistyped name in a test cannot pass for an empty text.
QString text(const CardPage& page, const QString& name) {
    const CardLabel* l = page.label(name);
    if (!l) qFatal("no label %s", qPrintable(name));
    return l->text;
}

// The card's rows as "subject|grade", up to its last row with text (the
// empty row prints as "|").
QStringList cardRows(const CardPage& page, const QString& prefix) {
    // Reads every row of one card and then trims from the end. Empty rows between filled ones stay
    // as "|", which is how the blank row above the tutor shows up in expected lists; the same
    // blank row with no tutor below it is trimmed and cannot be seen.
    QStringList rows;
    // Label names count rows from 1, so the loop runs from 1 up to and including CardLayout::Rows.
    for (int n = 1; n <= CardLayout::Rows; ++n)
        rows << text(page, prefix + QString::number(n) + "a") + "|" + text(page, prefix + QString::number(n) + "b");
    while (!rows.isEmpty() && rows.last() == "|") rows.removeLast();
    return rows;
}

// Names run "Przedmiot 1", "Przedmiot 2" and so on from 1, so when every subject has a grade, the
// number in the name equals the card row it lands on. The row limit tests rely on that when they
// expect "Przedmiot 43" in row 43.
QStringList subjectNames(int count) {
    QStringList s;
    for (int i = 1; i <= count; ++i) s << QStringLiteral("Przedmiot %1").arg(i);
    return s;
}

// A class of pupils named in `names` ("" for a row without a name), each with
// a "4" in every one of `subjects` subjects and a good behaviour.
GradeSheet classOf(const QStringList& names, int subjects = 2) {
    // An entry without a name also gets no behaviour and no grades, so nothing but the missing
    // name decides how the composer treats that row.
    QList<StudentRow> rows;
    for (const QString& n : names) rows.append({n, n.isEmpty() ? QString() : QStringLiteral("Dobre"),
                                                n.isEmpty() ? QStringList() : QStringList(QList<QString>(subjects, "4"))});
    return BuildSheet(subjectNames(subjects), rows);
}

// ---- images ----

constexpr int kDpi = 150;
constexpr double kScale = kDpi / 96.0;

// Paints a page onto an A4 landscape image: 297 mm at 150 dpi gives 1754 pixels, 210 mm gives
// 1240. laidOutLabelImage() uses the same size and resolution, so pixels of the two images can be
// compared one to one.
QImage pageImage(const CardPage& page) {
    QImage img(qRound(297 / 25.4 * kDpi), qRound(210 / 25.4 * kDpi), QImage::Format_RGB32);
    // The resolution has to be set before the painter opens: fonts are sized in points, and the
    // image's dots per metre decide how many pixels a point takes. 150 dpi is 5906 dots per metre
    // after rounding.
    img.setDotsPerMeterX(qRound(kDpi / 0.0254));
    img.setDotsPerMeterY(qRound(kDpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    PaintCardPage(p, page);
    p.end();
    return img;
}
// A pixel counts as ink when its grey value is below 160, so the pale edge pixels of antialiased
// glyphs are left out of counts and bounds.
bool ink(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 160; }
// Counts ink pixels in a rectangle, both edges included. The bounds are clamped to the image
// because reading a pixel outside it is not valid; a rectangle that lies wholly outside, or is
// empty, gives 0.
int inkIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = qMax(0, r.top()); y <= qMin(img.height() - 1, r.bottom()); ++y)
        for (int x = qMax(0, r.left()); x <= qMin(img.width() - 1, r.right()); ++x) n += ink(img, x, y);
    return n;
}
// A rectangle in layout units as image pixels.
QRect px(const QRect& units) {
    // The far edge is computed from left plus width, not from QRect::right(), which is one less.
    // The last pixel is then the one before that edge, so neighbouring boxes share no pixel. Units
    // 546 to 558 become 853.1 to 871.9, that is pixels 853 to 870.
    return QRect(QPoint(int(units.left() * kScale), int(units.top() * kScale)),
                 QPoint(int((units.left() + units.width()) * kScale) - 1, int((units.top() + units.height()) * kScale) - 1));
}
// Rounds to the nearest pixel, where px() cuts the fraction off: 148.17 mm gives 875.02 and so
// pixel 875.
int mmToPx(double mm) { return qRound(mm / 25.4 * kDpi); }

// One label drawn the plain way: its text laid out at the box's width,
// wrapped at words, the first line always and further lines while they fit,
// clipped at the box. What PaintCardPage must draw for it.
QImage laidOutLabelImage(const CardLabel& label) {
    // Size and resolution repeat those of pageImage(), so that a label drawn here and the same
    // label drawn by PaintCardPage fall on the same pixels.
    QImage img(qRound(297 / 25.4 * kDpi), qRound(210 / 25.4 * kDpi), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(kDpi / 0.0254));
    img.setDotsPerMeterY(qRound(kDpi / 0.0254));
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The box stays fractional here. Going through px() would cut 62.5 down to 62 and move the
    // text by half a pixel against the position the layout asks for.
    const QRectF box(label.rect.left() * kScale, label.rect.top() * kScale, label.rect.width() * kScale,
                     label.rect.height() * kScale);
    // Binding the font to the image makes its point size follow the image's resolution: 7 points
    // at 150 dpi are about 14.6 pixels. The layout below gets the same device for the same reason.
    const QFont font(CardFont(label.fontSize, label.bold), &img);
    QTextLayout layout(label.text, font, &img);
    QTextOption option(label.alignment | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<QTextLine> lines;
    qreal y = 0;
    layout.beginLayout();
    // createLine() hands out one line after another until the text is used up, when it returns an
    // invalid line. The width has to be set before anything else, because the line's contents and
    // height are known only after that.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        // The first line is taken whatever its height, since the list is still empty then. A later
        // line that would reach below the box ends the loop before it is added, so it is not drawn
        // at all, not drawn in part.
        if (!lines.isEmpty() && y + line.height() > box.height()) break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    // The clip cuts what the line rules let through: a first line taller than the box, or a single
    // word wider than it, which word wrapping cannot break.
    p.setClipRect(box);
    p.setPen(Qt::black);
    // Lines were placed relative to the layout's origin, so the box's corner is added as they are
    // drawn. They are handles into the layout, which therefore has to live until this point.
    for (const QTextLine& line : lines) line.draw(&p, box.topLeft());
    p.end();
    return img;
}

// The smallest rectangle holding the image's ink within `r`.
QRect inkBounds(const QImage& img, const QRect& r) {
    // Starts as a null rectangle, which takes on the first ink pixel when united with it. Without
    // any ink it stays null, and labelsDrawnAsTheirLayout() checks for that before comparing
    // edges.
    QRect b;
    for (int y = qMax(0, r.top()); y <= qMin(img.height() - 1, r.bottom()); ++y)
        for (int x = qMax(0, r.left()); x <= qMin(img.width() - 1, r.right()); ++x)
            if (ink(img, x, y)) b |= QRect(x, y, 1, 1);
    return b;
}

// ---- poppler ----

QString run(const QString& program, const QStringList& args) {
    // Runs an outside tool to its end and returns its standard output. A tool that cannot be
    // started, crashes, takes over a minute or exits with a code other than 0 ends the test
    // program with the tool's error text, so the callers need not check for failure.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), qPrintable(QString::fromUtf8(p.readAllStandardError())));
    return QString::fromUtf8(p.readAllStandardOutput());
}
QString pdfInfo(const QString& pdf, const char* field) {
    // Matches a line such as "Pages:          3". The multiline option lets ^ match at each line's
    // start, so the field name has to begin a line. A field that is not there gives an empty
    // string, which then fails the caller's comparison.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(QLatin1String(field)),
                                QRegularExpression::MultilineOption);
    return re.match(run("pdfinfo", {pdf})).captured(1).trimmed();
}
QString pdfText(const QString& pdf, int page) {
    // The same number as first and last page limits the text to that page, and "-" sends it to
    // standard output. With -layout the text keeps its columns, so a subject and its grade stay on
    // one line.
    return run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
}
// The fonts of the document and whether each is embedded.
QStringList pdfFonts(const QString& pdf) {
    QStringList out;
    const QStringList lines = run("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts);
    // The first two lines of the tool's table are its heading and a ruler, so the fonts start at
    // the third.
    for (const QString& l : lines.mid(2)) {
        const QStringList f = l.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        // Counts from the end of the line, because the font type may hold a blank, as in "CID
        // TrueType", and shift the columns before it. The last five fields are emb, sub, uni and
        // the two numbers of the object ID, so the fifth from the end is emb.
        if (f.size() >= 5) out << f[0] + " emb=" + f[f.size() - 5];
    }
    return out;
}

// Fills in the class and the tutor and leaves the rest of the form at its defaults.
ConferenceForm formOf(const QString& klass, const QString& tutor) {
    ConferenceForm f;
    f.CompletingComboBoxKlasa = klass;
    f.CompletingComboBoxWychowawca = tutor;
    return f;
}

// Printers that write each print job to job-N.pdf in a folder.
struct JobPrinters {
    // The source is installed through std::ref, or called from a lambda that captures it by
    // reference, so that the jobs are counted in the test's own object. A copy would keep its own
    // count and the test would read 0.
    QString folder;
    int jobs = 0;
    QStringList failing{}; // job files made folders beforehand: that job fails
    std::unique_ptr<QPrinter> operator()() {
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        // The counter goes up before the name is made, so the first printer writes job-1.pdf.
        // Tests block a given job by putting a folder under that name beforehand.
        p->setOutputFileName(QDir(folder).filePath(QStringLiteral("job-%1.pdf").arg(++jobs)));
        return p;
    }
};


// The title expected for class 3b, in the page, in the PDF's document information, as the print
// job's name and in the preview's window title.
const QString kTitle3b = QStringLiteral("Karteczki z ocenami – klasa 3b");

// ---- a print queue that fails as told ----

enum QueueFault { NoFault, RefusedAtStart, ErrorOnPage, PageNotStarted, RefusedAtEnd };

// What the queue's last job went through.
struct QueueLog {
    // Counted by the tests' printer sources and not by the engine, so begin() leaves it alone
    // while it resets the fields that describe one job.
    int printers = 0;     // printers handed out
    // The first page counts as started once begin() succeeds; a job refused at its start leaves 0
    // here.
    int pagesStarted = 0;
    bool aborted = false;
    bool ended = false;
    QString docName;
};

// The paint and print engine of a printer at 300 dpi, A4 landscape; draws nothing.
class QueueEngine : public QPaintEngine, public QPrintEngine {
public:
    // AllFeatures tells QPainter that the engine takes every kind of drawing itself. The log is
    // held by reference and has to outlive the engine; it belongs to the test, which reads it
    // after the printer is gone.
    QueueEngine(QueueFault fault, int page, QueueLog& log)
        : QPaintEngine(AllFeatures), m_fault(fault), m_page(page), m_log(log) {}

    bool begin(QPaintDevice*) override {
        // Each job starts with a fresh page count and flags, so after a run the log describes the
        // last job that was begun.
        m_log.pagesStarted = 0;
        m_log.aborted = m_log.ended = false;
        // Read at the moment the job begins, so a document name set after the painter has opened
        // would not show up in the log.
        m_log.docName = property(PPK_DocumentName).toString();
        // Returning false makes QPainter::begin() fail, which is how a printer that does not take
        // the job looks to the code under test.
        if (m_fault == RefusedAtStart) {
            m_state = QPrinter::Error;
            return false;
        }
        m_state = QPrinter::Active;
        // Opening the job opens its first page; newPage() is called for the pages after it. A job
        // of three pages therefore means one begin() and two calls of newPage().
        m_log.pagesStarted = 1;
        return true;
    }
    // A state of Error or Aborted left by an earlier step survives the end, because only Active
    // turns into Idle. With RefusedAtEnd all pages go through and the error appears only here.
    bool end() override {
        m_log.ended = true;
        if (m_fault == RefusedAtEnd) m_state = QPrinter::Error;
        else if (m_state == QPrinter::Active) m_state = QPrinter::Idle;
        return m_fault != RefusedAtEnd;
    }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {
        // The fault comes with the first text drawn on the chosen page. No call reports it: only
        // printerState() changes, so the code under test has to look at the state to notice. The
        // page number counts within the job, which is why a one-page job uses 1.
        if (m_fault == ErrorOnPage && m_log.pagesStarted == m_page) m_state = QPrinter::Error;
    }
    Type type() const override { return User; }

    // A plain store for whatever the printer sets; the document and printer names travel through
    // it. Asking for a key that was not set gives an invalid QVariant.
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { m_properties.insert(key, value); }
    QVariant property(PrintEnginePropertyKey key) const override { return m_properties.value(key); }
    bool newPage() override {
        // Compares the page about to start. For page 3 the call fails when two pages have been
        // started, and the count stays at 2, which printFailureTold() expects as faultPage - 1.
        if (m_fault == PageNotStarted && m_log.pagesStarted + 1 == m_page) {
            m_state = QPrinter::Error;
            return false;
        }
        ++m_log.pagesStarted;
        return true;
    }
    // Records that the code under test gave the job up. The state then stays Aborted, as end()
    // changes only an Active one to Idle.
    bool abort() override {
        m_log.aborted = true;
        m_state = QPrinter::Aborted;
        return true;
    }
    int metric(QPaintDevice::PaintDeviceMetric m) const override {
        // The numbers have to agree with each other, since sizes are worked out from them: 297 mm
        // at 300 dpi are 3508 dots and 210 mm are 2480.
        switch (m) {
        case QPaintDevice::PdmWidth: return 3508;
        case QPaintDevice::PdmHeight: return 2480;
        case QPaintDevice::PdmWidthMM: return 297;
        case QPaintDevice::PdmHeightMM: return 210;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return 300;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        // Qt carries fractional pixel ratios as whole numbers multiplied by this scale, so the
        // bare scale stands for a ratio of 1.
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return m_state; }

private:
    QueueFault m_fault;
    int m_page;
    QueueLog& m_log;
    QPrinter::PrinterState m_state = QPrinter::Idle;
    QHash<int, QVariant> m_properties;
};

// Holds the engine so that it outlives the printer using it.
struct QueueEngineHolder {
    // A base class listed before QPrinter is built before it and destroyed after it. As a plain
    // member of QueuePrinter the engine would be gone before the QPrinter part that still points
    // to it.
    QueueEngineHolder(QueueFault fault, int page, QueueLog& log) : engine(fault, page, log) {}
    QueueEngine engine;
};

// The printer "Biuro" of a queue; `job` counts the printers handed out.
class QueuePrinter : private QueueEngineHolder, public QPrinter {
public:
    // One object serves as both print and paint engine. QPrinter does not take ownership of
    // engines given to it this way; the holder base keeps it alive.
    QueuePrinter(int number, QueueFault fault, int page, QueueLog& log)
        : QueueEngineHolder(fault, page, log), QPrinter(QPrinter::HighResolution), job(number) {
        // The failure messages name the printer, and the tests expect „Biuro” in them.
        engine.setProperty(QPrintEngine::PPK_PrinterName, QStringLiteral("Biuro"));
        setEngines(&engine, &engine);
    }
    // Lets the spooler check in printFailureTold() tell which of the printers handed out it was
    // given.
    const int job;
};

// The preview's print button, found as the toolbar shows it.
QAction* previewPrintButton(QPrintPreviewDialog* dlg) {
    // The button is found by its text, passed through the translation context of Qt's own dialog,
    // so the search works with and without a translation loaded. The result is null when no action
    // carries that text, and callers check for it.
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* a : dlg->findChildren<QAction*>())
        if (a->text() == print) return a;
    return nullptr;
}

// ---- where the texts of a PDF page are ----

struct Word {
    // In the same units and from the same corner as the boxes that pageGeometry() computes with
    // mmToPt().
    QRectF box; // points from the paper's top-left corner
    QString text;
};
QList<Word> pdfWords(const QString& pdf, int page) {
    // With -bbox the tool writes one word element per word with its four edges. The pattern below
    // expects the attributes in the order xMin, yMin, xMax, yMax.
    const QString xml = run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-bbox", pdf, "-"});
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<Word> words;
    for (auto it = re.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString t = m.captured(5);
        // The ampersand is decoded last. Were it first, the text "&amp;lt;" would turn into "&lt;"
        // and then into "<", though the page shows "&lt;".
        t.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'").replace("&amp;", "&");
        words.append({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                             QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                      t});
    }
    return words;
}
// A point is 1/72 inch: 10.58 mm come to 29.99 points.
double mmToPt(double mm) { return mm / 25.4 * 72; }

// The advance of a text in the cards' font, in points, as the PDF engine lays it out.
double advancePt(const QString& text, int points, bool bold) {
    // The writer and its buffer are made on the first call and kept until the program ends,
    // because building one for each label measured would be wasted work. The buffer is opened
    // before the writer is given it.
    static QByteArray sink;
    static QBuffer buffer(&sink);
    static QPdfWriter* writer = [] {
        buffer.open(QIODevice::WriteOnly);
        return new QPdfWriter(&buffer);
    }();
    // The metrics are those of the PDF device, in its own dots, so the result is divided by the
    // resolution and turned into points: at 1200 dots per inch, 600 dots are 36 points.
    return QFontMetricsF(QFont(CardFont(points, bold), writer)).horizontalAdvance(text) / writer->resolution() * 72;
}

// Two pupils with rows down to the card's 43rd.
GradeSheet geometryClass() {
    // 41 subjects, the behaviour row and the attendance row switched on in geometryOptions() make
    // exactly 43 rows, so the last row of both cards has text whose place can be measured.
    QStringList subjects{"Język polski", "Matematyka"};
    for (int i = 3; i <= 41; ++i) subjects << QStringLiteral("Przedmiot %1").arg(i);
    QStringList first(41, QStringLiteral("4"));
    // Gives the first pupil's first row a grade of its own, different from the rest of that card
    // and from the other pupil's.
    first[0] = QStringLiteral("5");
    return BuildSheet(subjects, {{"Żółkiewska Łucja", "Wzorowe", first},
                                 {"Ćwik Ździsław", "Dobre", QStringList(41, QStringLiteral("3"))}});
}
ProgramOptions geometryOptions() {
    // Attendance is on to fill row 43 and remarks are off so that nothing is pushed past it. The
    // tests pair these options with an empty tutor, which adds no row.
    ProgramOptions o;
    o.DRUK_Miejscowosc = QStringLiteral("Kraków");
    o.DRUK_DrukujTekstFrekwencja = true;
    o.DRUK_DrukujTekstUwaga = false;
    return o;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so every
// row gets a new folder and a new fake platform. A failing check returns from the function it
// stands in; what has to be undone whatever happens therefore belongs in cleanup().
class TestCards : public QObject {
    Q_OBJECT

    QTemporaryDir* m_dir = nullptr;
    // Stands in for the program's message boxes and file dialogs. Tests queue answers and file
    // names before the command runs, and read the recorded messages and dialog requests
    // afterwards.
    FakePlatform* m_fake = nullptr;
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Modal dialogs other than the preview and message boxes that opened
    // during closingPreviews, closed unanswered; previews it had to close.
    QStringList m_otherDialogs;
    // Zero means that every preview closed itself, as it should after printing; one means it was
    // still open when closingPreviews() had to close it.
    int m_previewsLeftOpen = 0;
    // Kept across tests, unlike the other members, which init() sets anew. Each of the three
    // routes is written and read back once for its 17 rows in pageGeometry().
    QHash<QString, QList<Word>> m_routeWords;

    // Runs f while closing every print preview that opens, recording its title;
    // `onPreview` runs on each before it is closed, and a preview it closed
    // itself is not counted in m_previewsLeftOpen.
    QStringList closingPreviews(const std::function<void()>& f,
                                const std::function<void(QPrintPreviewDialog*)>& onPreview = {}) {
        // The previews are modal, so f does not return until they are closed. The two watchers act
        // while f runs, and the titles come back in the order the previews opened.
        QStringList titles;
        DialogWatcher<QPrintPreviewDialog> previews([&](QPrintPreviewDialog* dlg) {
            titles << dlg->windowTitle();
            if (onPreview) onPreview(dlg);
            // The handler may have closed the dialog, for instance by printing from it. A preview
            // that is still visible is counted and rejected, as f would otherwise wait for it
            // without end.
            if (dlg->isVisible()) {
                ++m_previewsLeftOpen;
                dlg->reject();
            }
        });
        // Dialogs opened from the preview are closed by this one.
        DialogWatcher<QDialog> others([&](QDialog* dlg) {
            // The class name is kept so that a failing comparison with the empty list tells what
            // kind of dialog turned up.
            m_otherDialogs << QString::fromLatin1(dlg->metaObject()->className());
            dlg->reject();
        });
        // Previews are left to the first watcher. Message boxes are left to the tests that use the
        // real ones and answer them through watchers of their own.
        others.except<QPrintPreviewDialog>().except<QMessageBox>();
        f();
        return titles;
    }

    // The words of the geometry class's page, written by one of the routes.
    const QList<Word>& routeWords(const QString& route) {
        // The first row of a route does the work and the following rows find the words in the
        // hash.
        if (!m_routeWords.contains(route)) {
            const GradeSheet sheet = geometryClass();
            ProgramOptions o = geometryOptions();
            // The name JobPrinters gives to its first job. It suits both printer routes, since two
            // pupils make one page and so one job with or without the preview; the PDF writer
            // route replaces it.
            QString pdf = path("job-1.pdf");
            JobPrinters printers{m_dir->path()};
            // The installed source refers to the local object, so it is good for printing within
            // this block; cleanup() takes it out after the test.
            SetCardPrinterSource(std::ref(printers));
            if (route == "PDF writer") {
                pdf = path("3b-karteczki.pdf");
                const FileResult r = WriteCardsPdf(
                    pdf, ComposeGradeCards(sheet, CardSettingsOf(formOf("3b", ""), o, kToday)).pages);
                if (!r.ok) qFatal("%s", qPrintable(r.error));
            } else if (route == "printer") {
                o.DRUK_DrukujPodglad = false;
                PrintGradeCards(nullptr, sheet, formOf("3b", ""), o);
            } else {
                o.DRUK_DrukujPodglad = true;
                closingPreviews([&] { PrintGradeCards(nullptr, sheet, formOf("3b", ""), o); },
                                [](QPrintPreviewDialog* dlg) {
                                    // A missing button is passed over here. No file is then
                                    // written, and pageGeometry() reports that the route wrote no
                                    // page.
                                    if (QAction* print = previewPrintButton(dlg)) print->trigger();
                                });
            }
            // An empty list is stored as well when the file is missing, so a route that failed is
            // not run again for each of its remaining rows.
            m_routeWords.insert(route, QFileInfo::exists(pdf) ? pdfWords(pdf, 1) : QList<Word>());
        }
        // A reference into the hash, good until another route is added; pageGeometry() asks for
        // one route per run.
        return m_routeWords[route];
    }

private slots:
    // Everything a test can leave behind is set anew here, except m_routeWords. The fake platform
    // has to exist before any command runs, as otherwise real dialogs would open.
    void init() {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        m_fake = new FakePlatform;
        m_otherDialogs.clear();
        m_previewsLeftOpen = 0;
        Clock::setFixedToday(kToday);
    }
    void cleanup() {
        // The printer source and the spooler check often refer to locals of the test that has just
        // ended, so they are removed first.
        SetCardPrinterSource({});
        SetCardSpoolerCheck({});
        Clock::setFixedToday(QDate());
        delete m_fake;
        m_fake = nullptr;
        // Comes before the folder object is deleted, since QTemporaryDir removes its contents then
        // and cannot do so with entries it may not write to.
        makeEntriesWritable(m_dir->path());
        delete m_dir;
        m_dir = nullptr;
    }

    // ---- the page ----

    // Every label where the layout puts it, also after a card was filled;
    // the millimetres are those of the layout's table.
    void layoutOfThePage_data() {
        // Rectangles are in units of 1/96 inch. Rows follow each other every 15 units from 85, so
        // row 2 starts at 100 and row 43 at 85 + 42 * 15 = 715. The two cards differ slightly in
        // width, which is why the right one has rows of its own here.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<double>("leftMm");
        QTest::addColumn<double>("topMm");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        const int L = Qt::AlignLeft, R = Qt::AlignRight;
        QTest::newRow("left header") << "QRLabel1_1" << QRect(40, 40, 506, 16) << 10.58 << 10.58 << R << 7 << false;
        QTest::newRow("left caption") << "QRLabel1_2" << QRect(40, 60, 71, 16) << 10.58 << 15.88 << L << 7 << false;
        QTest::newRow("left name") << "QRLabel1_3" << QRect(115, 60, 431, 16) << 30.43 << 15.88 << L << 7 << true;
        QTest::newRow("left row 1 subject") << "QRLabel1_1a" << QRect(40, 85, 396, 13) << 10.58 << 22.49 << L << 7 << false;
        QTest::newRow("left row 1 grade") << "QRLabel1_1b" << QRect(446, 85, 99, 13) << 118.00 << 22.49 << L << 7 << false;
        QTest::newRow("left row 2 grade") << "QRLabel1_2b" << QRect(446, 100, 99, 13) << 118.00 << 26.46 << L << 7 << false;
        QTest::newRow("left row 43 subject") << "QRLabel1_43a" << QRect(40, 715, 396, 13) << 10.58 << 189.18 << L << 7 << false;
        QTest::newRow("left footer") << "QRLabel1_4" << QRect(45, 739, 499, 13) << 11.91 << 195.53 << R << 6 << false;
        QTest::newRow("right header") << "QRLabel2_1" << QRect(575, 40, 505, 16) << 152.14 << 10.58 << R << 7 << false;
        QTest::newRow("right caption") << "QRLabel2_2" << QRect(575, 60, 71, 16) << 152.14 << 15.88 << L << 7 << false;
        QTest::newRow("right name") << "QRLabel2_3" << QRect(650, 60, 430, 16) << 171.98 << 15.88 << L << 7 << true;
        QTest::newRow("right row 1 subject") << "QRLabel2_1a" << QRect(575, 85, 401, 13) << 152.14 << 22.49 << L << 7 << false;
        QTest::newRow("right row 43 grade") << "QRLabel2_43b" << QRect(981, 715, 99, 13) << 259.56 << 189.18 << L << 7 << false;
        QTest::newRow("right footer") << "QRLabel2_4" << QRect(588, 739, 495, 13) << 155.57 << 195.53 << R << 6 << false;
    }
    void layoutOfThePage() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(double, leftMm);
        QFETCH(double, topMm);
        QFETCH(int, alignment);
        QFETCH(int, points);
        QFETCH(bool, bold);
        // Checks the table against itself before the code: 40 units * 25.4 / 96 give 10.583 mm,
        // within 0.01 of the 10.58 written beside it. A mistyped number in either column is caught
        // here.
        QVERIFY(qAbs(rect.left() * 25.4 / 96 - leftMm) < 0.01);
        QVERIFY(qAbs(rect.top() * 25.4 / 96 - topMm) < 0.01);

        // With 45 subjects both cards are filled down to row 43, so each label named in the table
        // is there with text, and any shift made while filling would show.
        const GradeCards cards = ComposeGradeCards(classOf({"Nowak Ewa", "Kot Ala"}, 45), settingsWith("FU"));
        QCOMPARE(cards.pages.size(), 1);
        // The bare layout and a composed page go through the same checks: filling in texts must
        // leave place, alignment and font as they were.
        for (const CardPage& page : {CardLayoutPage(), cards.pages.first()}) {
            const CardLabel* l = page.label(name);
            QVERIFY(l);
            QCOMPARE(l->rect, rect);
            QCOMPARE(int(l->alignment), alignment);
            QCOMPARE(l->fontSize, points);
            QCOMPARE(l->bold, bold);
        }
    }

    // The line runs down the middle of its box: 552 + 16 / 2 = 560 units, or 148.17 mm. The name
    // checks take the last valid names and those just past the ends: row 0, row 44, a third card
    // and a fifth fixed label.
    void cuttingLineAndRowNames() {
        const CardPage page = CardLayoutPage();
        QCOMPARE(page.cuttingBox, QRect(552, 40, 16, 717));
        QCOMPARE(page.cuttingLineX(), 560);
        QVERIFY(qAbs(page.cuttingLineX() * 25.4 / 96 - 148.17) < 0.01);
        QCOMPARE(page.title, QStringLiteral("Drukuj 2 kartki"));
        for (const char* name : {"QRLabel1_43b", "QRLabel2_43a", "QRLabel2_4"}) QVERIFY2(page.label(QString::fromLatin1(name)), name);
        for (const char* name : {"QRLabel1_44a", "QRLabel3_1", "QRLabel1_0a", "QRLabel1_5"})
            QVERIFY2(!page.label(QString::fromLatin1(name)), name);
    }

    // The document's title names the class as the form gives it; the
    // layout itself keeps its caption.
    void documentTitle_data() {
        // Blanks around the class are trimmed, and a class of nothing but blanks leaves out the
        // dash and the word "klasa" along with it.
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("title");
        QTest::newRow("class") << "3b" << "Karteczki z ocenami – klasa 3b";
        QTest::newRow("class with blanks") << "  2a LO " << "Karteczki z ocenami – klasa 2a LO";
        QTest::newRow("no class") << " " << "Karteczki z ocenami";
    }
    void documentTitle() {
        QFETCH(QString, className);
        QFETCH(QString, title);
        QCOMPARE(CardsTitle(className), title);
        CardSettings s = settingsWith();
        s.className = className;
        // Three pupils make two pages, so the loop below also sees that pages after the first
        // carry the title.
        const GradeCards cards = ComposeGradeCards(classOf({"Adamska Ewa", "Bąk Jan", "Cichy Piotr"}), s);
        QCOMPARE(cards.pages.size(), 2);
        for (const CardPage& page : cards.pages) QCOMPARE(page.title, title);
        QCOMPARE(CardLayoutPage().title, CardsLayoutCaption());
    }

    // Covers each of the twelve months, because the text needs the month's genitive form, as in "5
    // września", and these cannot be derived from one another. The day is written without a
    // leading zero.
    void cardDate_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("17 June") << QDate(2011, 6, 17) << "17 czerwca 2011r.";
        QTest::newRow("5th: no leading zero") << QDate(2011, 9, 5) << "5 września 2011r.";
        QTest::newRow("January") << QDate(2012, 1, 31) << "31 stycznia 2012r.";
        QTest::newRow("February") << QDate(2012, 2, 1) << "1 lutego 2012r.";
        QTest::newRow("March") << QDate(2012, 3, 9) << "9 marca 2012r.";
        QTest::newRow("April") << QDate(2012, 4, 10) << "10 kwietnia 2012r.";
        QTest::newRow("May") << QDate(2012, 5, 3) << "3 maja 2012r.";
        QTest::newRow("July") << QDate(2012, 7, 1) << "1 lipca 2012r.";
        QTest::newRow("August") << QDate(2012, 8, 15) << "15 sierpnia 2012r.";
        QTest::newRow("October") << QDate(2012, 10, 14) << "14 października 2012r.";
        QTest::newRow("November") << QDate(2012, 11, 11) << "11 listopada 2012r.";
        QTest::newRow("December") << QDate(2012, 12, 24) << "24 grudnia 2012r.";
    }
    void cardDate() {
        QFETCH(QDate, day);
        QFETCH(QString, text);
        QCOMPARE(CardDateText(day), text);
    }

    // The rows of one pupil's card, and its name label.
    void cardTexts_data() {
        QTest::addColumn<QStringList>("subjects"); // "!text": a header without "- "
        QTest::addColumn<QStringList>("pupil");    // number, name, behaviour, grades…
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("tutor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        // Six subjects. In the first data row Historia has an empty grade and gets no row, so
        // Plastyka moves up to the place right after Biologia.
        const QStringList five{"Matematyka", "Fizyka", "Chemia", "Biologia", "Historia", "Plastyka"};
        QTest::newRow("grade words, empty cells give no row")
            << five << QStringList{" 12", "Nowak Ewa", "Wzorowe", "4", "n", "-", "X", "", "6"} << "" << "Małgorzata Żak"
            << "Nowak Ewa (12, 3b)"
            << QStringList{"Matematyka|Dobry (4.0)", "Fizyka|Nieklasyfikowany", "Chemia|Zwolniony/a", "Biologia|X",
                           "Plastyka|Celujący (6.0)", "Zachowanie|Wzorowe", "|", "Małgorzata Żak|"};
        // "6+" reads as a 6, " 4 " is read without its blanks, and "abc", which is no known mark,
        // gives a bare X.
        QTest::newRow("every grade from 1 to 6, other marks X")
            << QStringList{"A", "B", "C", "D", "E", "F", "G"} << QStringList{" 1", "Kot Ala", "Dobre", "1", "2", "3", "5", "6+", "abc", " 4 "}
            << "-W" << "" << "Kot Ala (1, 3b)"
            << QStringList{"A|Niedostateczny (1.0)", "B|Dopuszczający (2.0)", "C|Dostateczny (3.0)", "D|Bardzo dobry (5.0)",
                           "E|Celujący (6.0)", "F|X", "G|Dobry (4.0)", "Zachowanie|Dobre"};
        // The blank row after the behaviour cannot be seen in the expected list, since cardRows()
        // trims empty rows at the end.
        QTest::newRow("all options off: behaviour and one empty row")
            << QStringList{"Matematyka"} << QStringList{" 2", "Kot Ala", "Poprawne", "3"} << "-W" << "Małgorzata Żak"
            << "Kot Ala (2, 3b)" << QStringList{"Matematyka|Dostateczny (3.0)", "Zachowanie|Poprawne"};
        // The full order below the subjects: behaviour, attendance, remarks, a blank row, the
        // tutor. Blanks around the tutor's name are trimmed.
        QTest::newRow("all options on")
            << QStringList{"Matematyka"} << QStringList{" 2", "Kot Ala", "Poprawne", "3"} << "FU" << " Małgorzata Żak "
            << "Kot Ala (2, 3b)"
            << QStringList{"Matematyka|Dostateczny (3.0)", "Zachowanie|Poprawne", "Frekwencja|.......", "Uwaga/i|", "|",
                           "Małgorzata Żak|"};
        QTest::newRow("tutor on, no tutor entered")
            << QStringList{"Matematyka"} << QStringList{" 2", "Kot Ala", "Poprawne", "3"} << "F" << ""
            << "Kot Ala (2, 3b)" << QStringList{"Matematyka|Dostateczny (3.0)", "Zachowanie|Poprawne", "Frekwencja|......."};
        QTest::newRow("no behaviour grade: its row stays")
            << QStringList{"Matematyka"} << QStringList{" 3", "Kot Ala", "", "5"} << "-W" << ""
            << "Kot Ala (3, 3b)" << QStringList{"Matematyka|Bardzo dobry (5.0)", "Zachowanie|"};
        QTest::newRow("no subjects")
            << QStringList{} << QStringList{" 3", "  Kot Ala  ", "Naganne"} << "-W" << "" << "Kot Ala (3, 3b)"
            << QStringList{"Zachowanie|Naganne"};
        QTest::newRow("header without '- ': empty subject column")
            << QStringList{"!Bez nazwy", "Fizyka"} << QStringList{" 4", "Kot Ala", "Dobre", "4", "5"} << "-W" << ""
            << "Kot Ala (4, 3b)" << QStringList{"|Dobry (4.0)", "Fizyka|Bardzo dobry (5.0)", "Zachowanie|Dobre"};
        // The grade 4 is there, but its column has a header without text, so the whole row is left
        // out and Fizyka comes first.
        QTest::newRow("subject without header gives no row")
            << QStringList{"!", "Fizyka"} << QStringList{" 4", "Kot Ala", "Dobre", "4", "5"} << "-W" << ""
            << "Kot Ala (4, 3b)" << QStringList{"Fizyka|Bardzo dobry (5.0)", "Zachowanie|Dobre"};
    }
    void cardTexts() {
        QFETCH(QStringList, subjects);
        QFETCH(QStringList, pupil);
        QFETCH(QString, options);
        QFETCH(QString, tutor);
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        QStringList names;
        for (const QString& s : subjects) names << (s.startsWith('!') ? QStringLiteral("x") : s);
        GradeSheet sheet = BuildSheet(names, {{pupil[1], pupil[2], pupil.mid(3)}});
        // Column 0 of the sheet holds the pupil's number and row 1 is the first pupil. The number
        // is given as " 12" with a leading blank, which the name label must not show.
        sheet.setCell(0, 1, pupil[0]);
        // Subject columns start at 3, after number, name and behaviour; row 0 is the header. A
        // bare "!" leaves a header of one blank, which counts as no header.
        for (int i = 0; i < subjects.size(); ++i)
            if (subjects[i].startsWith('!')) sheet.setCell(3 + i, 0, " " + subjects[i].mid(1));
        const GradeCards cards = ComposeGradeCards(sheet, settingsWith(options, tutor));
        QCOMPARE(cards.pages.size(), 1);
        QCOMPARE(text(cards.pages[0], "QRLabel1_3"), name);
        QCOMPARE(cardRows(cards.pages[0], "QRLabel1_"), rows);
        QCOMPARE(cards.cuts.size(), 0);
    }

    // Pupils in sheet order, two to a page, up to the first left-card row
    // without a name; a right-card row without a name leaves that card empty.
    void pages_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("pages"); // "left|right" name labels
        QTest::newRow("five pupils, three pages")
            << QStringList{"Adamska Ewa", "Bąk Jan", "Cichy Piotr", "Dudek Ola", "Ekiert Łucja"}
            << QStringList{"Adamska Ewa (1, 3b)|Bąk Jan (2, 3b)", "Cichy Piotr (3, 3b)|Dudek Ola (4, 3b)",
                           "Ekiert Łucja (5, 3b)|"};
        QTest::newRow("two pupils, one page") << QStringList{"Adamska Ewa", "Bąk Jan"}
                                              << QStringList{"Adamska Ewa (1, 3b)|Bąk Jan (2, 3b)"};
        QTest::newRow("one pupil") << QStringList{"Adamska Ewa"} << QStringList{"Adamska Ewa (1, 3b)|"};
        // The number on the label comes from the sheet's number column and not from the row: Cichy
        // Piotr is in the third pupil row and is shown as 2.
        QTest::newRow("right-card row without a name")
            << QStringList{"Adamska Ewa", "", "Cichy Piotr", "Dudek Ola"}
            << QStringList{"Adamska Ewa (1, 3b)|", "Cichy Piotr (2, 3b)|Dudek Ola (3, 3b)"};
        // The nameless row would start page 2 on the left, so composing ends there and Dudek Ola
        // after it gets no card. With the gap on the right, as in the case above, the following
        // pupils are still printed.
        QTest::newRow("left-card row without a name stops")
            << QStringList{"Adamska Ewa", "Bąk Jan", "", "Dudek Ola"} << QStringList{"Adamska Ewa (1, 3b)|Bąk Jan (2, 3b)"};
        QTest::newRow("empty sheet") << QStringList{} << QStringList{};
        QTest::newRow("first row without a name") << QStringList{"", "Bąk Jan"} << QStringList{};
    }
    void pages() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, pages);
        const GradeCards cards = ComposeGradeCards(classOf(names), settingsWith());
        QStringList got;
        for (const CardPage& p : cards.pages) {
            // Joins the name labels of both cards, so an empty right card shows as text ending in
            // "|".
            got << text(p, "QRLabel1_3") + "|" + text(p, "QRLabel2_3");
            // Both cards carry the shared texts, a card without a pupil nothing else.
            for (const QString& prefix : {QStringLiteral("QRLabel1_"), QStringLiteral("QRLabel2_")}) {
                QCOMPARE(text(p, prefix + "1"), QStringLiteral("Kraków, 17 czerwca 2011r."));
                QCOMPARE(text(p, prefix + "2"), QStringLiteral("Nazwisko i imię:"));
                QCOMPARE(text(p, prefix + "4"), TaskBarTitle());
                const QStringList rows = cardRows(p, prefix);
                // A card without a pupil has no rows whatever, neither the behaviour nor the
                // tutor, though the options ask for the tutor on every card that has a pupil.
                if (text(p, prefix + "3").isEmpty())
                    QCOMPARE(rows, QStringList());
                else
                    QCOMPARE(rows, (QStringList{"Przedmiot 1|Dobry (4.0)", "Przedmiot 2|Dobry (4.0)", "Zachowanie|Dobre",
                                                "|", "Małgorzata Żak|"}));
            }
        }
        QCOMPARE(got, pages);
    }

    void header_data() {
        // The place is trimmed and followed by a comma in any case, so an empty place leaves a
        // header that starts with ", ". The default place is taken from ProgramOptions, which
        // gives "?".
        QTest::addColumn<QString>("place");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("header");
        QTest::newRow("default place") << ProgramOptions().DRUK_Miejscowosc << QDate(2011, 9, 5) << "?, 5 września 2011r.";
        QTest::newRow("place trimmed") << "  Szkoła nr 1 w Łodzi " << QDate(2011, 6, 17)
                                       << "Szkoła nr 1 w Łodzi, 17 czerwca 2011r.";
        QTest::newRow("empty place") << "" << QDate(2011, 10, 1) << ", 1 października 2011r.";
    }
    void header() {
        QFETCH(QString, place);
        QFETCH(QDate, day);
        QFETCH(QString, header);
        CardSettings s = settingsWith();
        s.place = place;
        s.today = day;
        const GradeCards cards = ComposeGradeCards(classOf({"Adamska Ewa"}), s);
        QCOMPARE(text(cards.pages[0], "QRLabel1_1"), header);
        QCOMPARE(text(cards.pages[0], "QRLabel2_1"), header);
    }

    // The options of the program and the form's class and tutor reach the cards.
    void settingsFromOptionsAndForm() {
        // Starts with the tutor off and the other two rows on, then turns the tutor on. With it
        // off the remarks row is the last one with text; with it on the last row has to be the
        // tutor from the form.
        ProgramOptions o;
        o.DRUK_Miejscowosc = QStringLiteral("Gdańsk");
        o.DRUK_DrukujTekstFrekwencja = true;
        o.DRUK_DrukujTekstUwaga = true;
        o.DRUK_DrukujNazwiskoImieWychowawcy = false;
        const CardSettings s = CardSettingsOf(formOf("2a", "Jan Nowak"), o, kToday);
        const GradeCards cards = ComposeGradeCards(classOf({"Adamska Ewa"}, 1), s);
        QCOMPARE(text(cards.pages[0], "QRLabel1_1"), QStringLiteral("Gdańsk, 17 czerwca 2011r."));
        QCOMPARE(text(cards.pages[0], "QRLabel1_3"), QStringLiteral("Adamska Ewa (1, 2a)"));
        QCOMPARE(cardRows(cards.pages[0], "QRLabel1_"),
                 (QStringList{"Przedmiot 1|Dobry (4.0)", "Zachowanie|Dobre", "Frekwencja|.......", "Uwaga/i|"}));
        o.DRUK_DrukujNazwiskoImieWychowawcy = true;
        const GradeCards withTutor = ComposeGradeCards(classOf({"Adamska Ewa"}, 1), CardSettingsOf(formOf("2a", "Jan Nowak"), o, kToday));
        QCOMPARE(cardRows(withTutor.pages[0], "QRLabel1_").last(), QStringLiteral("Jan Nowak|"));
    }

    // 43 rows to a card: the rows added last are lost first, and a card that
    // lost a row with text is named.
    void rowLimit_data() {
        // A full card needs the subjects plus five rows: behaviour, attendance, remarks, blank and
        // tutor. 38 + 5 = 43 just fits. The dropped column counts lost rows with text, so losing
        // the blank row adds nothing: 39 and 40 subjects both give 1.
        QTest::addColumn<int>("subjects");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("row43");
        QTest::addColumn<int>("dropped");
        QTest::newRow("38 subjects and every row: fits") << 38 << "FU" << "Małgorzata Żak|" << 0;
        QTest::newRow("39 subjects: the tutor row lost") << 39 << "FU" << "|" << 1;
        QTest::newRow("40 subjects: the empty row too") << 40 << "FU" << "Uwaga/i|" << 1;
        QTest::newRow("41 subjects: the remarks row too") << 41 << "FU" << "Frekwencja|......." << 2;
        QTest::newRow("42 subjects: the attendance row too") << 42 << "FU" << "Zachowanie|Dobre" << 3;
        QTest::newRow("42 subjects, no options: only the empty row") << 42 << "-W" << "Zachowanie|Dobre" << 0;
        QTest::newRow("43 subjects: the behaviour row too") << 43 << "FU" << "Przedmiot 43|Dobry (4.0)" << 4;
        // Rows past the 43rd: 17 subjects, the behaviour and the tutor, 19 in all. The blank row
        // above the tutor is lost too but not counted.
        QTest::newRow("60 subjects") << 60 << "" << "Przedmiot 43|Dobry (4.0)" << 19;
    }
    void rowLimit() {
        QFETCH(int, subjects);
        QFETCH(QString, options);
        QFETCH(QString, row43);
        QFETCH(int, dropped);
        const GradeCards cards = ComposeGradeCards(classOf({"Nowak Ewa", "Kot Ala"}, subjects), settingsWith(options));
        const CardPage& page = cards.pages[0];
        QCOMPARE(text(page, "QRLabel1_43a") + "|" + text(page, "QRLabel1_43b"), row43);
        QCOMPARE(text(page, "QRLabel2_43a") + "|" + text(page, "QRLabel2_43b"), row43);
        QCOMPARE(text(page, "QRLabel1_1a"), QStringLiteral("Przedmiot 1"));
        // Both pupils have the same number of rows, so either both cards are cut or none is. The
        // row in a cut is the sheet's row, where 0 is the header, so the second pupil has 2.
        if (dropped == 0) {
            QCOMPARE(cards.cuts.size(), 0);
        } else {
            QCOMPARE(cards.cuts.size(), 2);
            QCOMPARE(cards.cuts[0].pupil, QStringLiteral("Nowak Ewa (1, 3b)"));
            QCOMPARE(cards.cuts[1].row, 2);
            QCOMPARE(cards.cuts[0].droppedRows, dropped);
        }
    }

    // One text names every cut card once.
    void cutsText() {
        // The middle pupil has one grade and so a short card that must not be named. Nowak Ewa
        // loses 2 subjects, the behaviour and the tutor, which makes 4; Żak Łucja fills 43 rows
        // with subjects and loses the behaviour and the tutor, which makes 2.
        QList<StudentRow> rows{{"Nowak Ewa", "Dobre", QStringList(QList<QString>(45, "4"))},
                               {"Kot Ala", "Dobre", {"5"}},
                               {"Żak Łucja", "Dobre", QStringList(QList<QString>(43, "3"))}};
        const GradeCards cards = ComposeGradeCards(BuildSheet(subjectNames(45), rows), settingsWith());
        QCOMPARE(CardCutsText(cards.cuts),
                 QStringLiteral("Karteczka mieści 43 wiersze. Na karteczkach tych uczniów nie zmieściły się ostatnie "
                                "wiersze:\nNowak Ewa (1, 3b): pominięto 4 wiersze\nŻak Łucja (3, 3b): pominięto 2 wiersze"));
        // The three Polish plural forms: 1 "wiersz", 5 "wierszy", 22 "wiersze". The last shows
        // that the ending follows the final digit and not just the numbers 2 to 4.
        QCOMPARE(CardCutsText({{1, "A (1, 3b)", 1}, {2, "B (2, 3b)", 5}, {3, "C (3, 3b)", 22}}),
                 QStringLiteral("Karteczka mieści 43 wiersze. Na karteczkach tych uczniów nie zmieściły się ostatnie "
                                "wiersze:\nA (1, 3b): pominięto 1 wiersz\nB (2, 3b): pominięto 5 wierszy\n"
                                "C (3, 3b): pominięto 22 wiersze"));
        QCOMPARE(CardCutsText({}), QString());
    }

    // ---- drawing ----

    void pageDrawnToImage() {
        const GradeCards cards = ComposeGradeCards(classOf({"Adamska Ewa", "Bąk Jan"}), settingsWith());
        const QImage img = pageImage(cards.pages[0]);
        // Ink in both cards, none between them but the cutting line.
        QVERIFY(inkIn(img, QRect(QPoint(mmToPx(10.58), mmToPx(10.58)), QPoint(mmToPx(144.4), mmToPx(199.5)))) > 500);
        QVERIFY(inkIn(img, QRect(QPoint(mmToPx(152.14), mmToPx(10.58)), QPoint(mmToPx(286.3), mmToPx(199.5)))) > 500);
        // The strips on either side of the cutting line at 560 units, over the full height of the
        // paper. They stop 2 and 3 units short of it, so the line's own pixels are not counted.
        QCOMPARE(inkIn(img, px(QRect(546, 0, 12, 794))), 0);
        QCOMPARE(inkIn(img, px(QRect(563, 0, 12, 794))), 0);
        // The dotted line at 148.17 mm from the top of its box to its bottom.
        const int x = mmToPx(148.17);
        // Three pixels wide around the line's centre, so rounding by one pixel does not miss it.
        // The box is 717 units high, which is 189.71 mm.
        const QRect line(QPoint(x - 1, mmToPx(10.58)), QPoint(x + 1, mmToPx(10.58 + 189.71) - 1));
        int dark = 0, rows = 0;
        // Counts the pixel rows of the strip that hold any ink. A dotted line leaves some rows
        // empty: more than a fifth and less than four fifths must be dark, so both a solid line
        // and a missing one fail.
        for (int y = line.top(); y <= line.bottom(); ++y, ++rows) dark += inkIn(img, QRect(line.left(), y, 3, 1)) > 0;
        QVERIFY2(dark > rows / 5 && dark < rows * 4 / 5, qPrintable(QStringLiteral("%1 of %2").arg(dark).arg(rows)));
        // The line must not run past its box. One pixel is left out at each end for rounding.
        QVERIFY(inkIn(img, QRect(line.left(), line.top() - 5, 3, 4)) == 0);
        QVERIFY(inkIn(img, QRect(line.left(), line.bottom() + 2, 3, 4)) == 0);
        // The bold name and a row with text.
        QVERIFY(inkIn(img, px(QRect(115, 60, 431, 16))) > 50);
        QVERIFY(inkIn(img, px(QRect(981, 85, 99, 13))) > 20);
        // Row 11 on the right card. The pupil has two subjects, the behaviour, a blank row and the
        // tutor, five rows in all, so nothing may be drawn there.
        QCOMPARE(inkIn(img, px(QRect(981, 85 + 15 * 10, 99, 13))), 0); // a free row
    }

    // A label's text, whether it fits its box on one line or not, lands where
    // its laid-out lines land: the same ink in the same place.
    void labelsDrawnAsTheirLayout_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("right");
        // Boxes taken from the real layout, so the texts wrap and get cut at the widths the cards
        // have.
        const QRect row(40, 85, 396, 13), grade(446, 85, 99, 13), name(115, 60, 431, 16), footer(45, 739, 499, 13);
        const QString fits = QStringLiteral("Zajęcia artystyczne – plastyka");
        QTest::newRow("subject") << fits << row << 7 << false << false;
        QTest::newRow("grade") << QStringLiteral("bardzo dobry") << grade << 7 << false << false;
        QTest::newRow("bold name") << QStringLiteral("Żółkiewska Łucja (12, 3b)") << name << 7 << true << false;
        QTest::newRow("right-aligned header") << QStringLiteral("Łódź, 17 czerwca 2011r.") << name << 7 << false << true;
        QTest::newRow("6-point footer") << QStringLiteral("Mirawen - program dla wychowawcy klasy") << footer << 6 << false
                                        << true;
        // Right-aligned text ending in a blank, where it matters whether the blank takes up room
        // at the right edge.
        QTest::newRow("a blank at the end, right") << QStringLiteral("Łódź ") << grade << 7 << false << true;
        QTest::newRow("words wrapped") << QStringLiteral("Żółkiewska-Gęślak ").repeated(8) << name << 7 << true << false;
        // There is no place to break the word, so it stays on one line that runs past the narrow
        // box and has to be cut at its edge.
        QTest::newRow("one long word clipped") << QString(60, QLatin1Char('W')) << grade << 7 << false << false;
        QTest::newRow("a line break") << QStringLiteral("pierwsza\ndruga") << row << 7 << false << false;
        QTest::newRow("a tab") << QStringLiteral("a\tb") << row << 7 << false << false;
    }
    void labelsDrawnAsTheirLayout() {
        QFETCH(QString, text);
        QFETCH(QRect, rect);
        QFETCH(int, points);
        QFETCH(bool, bold);
        QFETCH(bool, right);
        CardPage page;
        page.cuttingBox = QRect(1100, 0, 0, 0); // off the paper
        page.labels = {{QStringLiteral("L"), rect, points, bold, right ? Qt::AlignRight : Qt::AlignLeft, text}};
        const QImage drawn = pageImage(page), expected = laidOutLabelImage(page.labels.first());
        // Looks 20 pixels beyond the box on each side, so ink that spills out of it is part of the
        // comparison too.
        const QRect around = px(rect).adjusted(-20, -20, 20, 20);
        const QRect want = inkBounds(expected, around), got = inkBounds(drawn, around);
        // Without this check two blank images would agree and the test would pass with nothing
        // drawn.
        QVERIFY(!want.isEmpty());
        for (int d : {got.left() - want.left(), got.top() - want.top(), got.right() - want.right(),
                      got.bottom() - want.bottom()})
            QVERIFY2(qAbs(d) <= 1, qPrintable(QStringLiteral("ink at %1,%2 %3x%4, laid out at %5,%6 %7x%8")
                                                  .arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())
                                                  .arg(want.x()).arg(want.y()).arg(want.width()).arg(want.height())));
        // The bounds alone would also fit a text in another weight or with letters missing in the
        // middle, so the amount of ink is compared as well, to within a twentieth: 500 pixels
        // allow a difference of 25.
        const int wantInk = inkIn(expected, around), gotInk = inkIn(drawn, around);
        QVERIFY2(qAbs(gotInk - wantInk) <= wantInk / 20, qPrintable(QStringLiteral("%1 against %2").arg(gotInk).arg(wantInk)));
    }

    // One CardPagePainter draws all the pages of a document, keeping each text
    // laid out: a text met again in another style, box or alignment is drawn
    // as its label shows it, each page exactly as PaintCardPage draws it alone.
    void pagesPaintedInTurnAsEachAlone() {
        const QString line = QStringLiteral("Żółkiewska Łucja (12, 3b)");
        const QString words = QStringLiteral("Zajęcia artystyczne – plastyka ").repeated(4).trimmed();
        const QRect row(40, 85, 396, 13), grade(446, 85, 99, 13), name(115, 60, 431, 16), tall(40, 85, 396, 40);
        const auto pageOf = [](const CardLabel& a, const CardLabel& b) {
            CardPage page;
            page.cuttingBox = QRect(1100, 0, 0, 0); // off the paper
            page.labels = {a, b};
            return page;
        };
        // Each page has the same two texts and changes something else about them, so a layout kept
        // under the text alone would be drawn in the wrong style, width or alignment on a later
        // page.
        const QList<CardPage> pages = {
            pageOf({"A", name, 7, false, Qt::AlignLeft, line}, {"B", row, 7, false, Qt::AlignLeft, words}),
            // the one line bold; the wrapped text right-aligned
            pageOf({"A", name, 7, true, Qt::AlignLeft, line}, {"B", row, 7, false, Qt::AlignRight, words}),
            // the one line at 6 points, right-aligned; the wrapped text in a narrower box
            pageOf({"A", name, 6, false, Qt::AlignRight, line}, {"B", grade, 7, false, Qt::AlignLeft, words}),
            // the one line too long for its box, wrapped; the wrapped text in a taller box
            pageOf({"A", grade, 7, false, Qt::AlignLeft, line}, {"B", tall, 7, false, Qt::AlignLeft, words}),
        };
        // Taken from pageImage() to get the same size and resolution as the pages drawn alone; the
        // painter object is made for this one image and used for all four pages.
        QImage img = pageImage(CardPage());
        CardPagePainter cards(&img);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            QPainter p(&img);
            // The image is used again for every page, so the one before has to be wiped, or its
            // ink would remain under the new page.
            p.fillRect(img.rect(), Qt::white);
            cards.paint(p, pages[i]);
            p.end();
            const QImage alone = pageImage(pages[i]);
            // Neighbouring pages must look different when drawn alone; otherwise a stale layout
            // carried over from the page before would go unnoticed.
            if (i > 0) QVERIFY(alone != pageImage(pages[i - 1]));
            QVERIFY2(img == alone, qPrintable(QStringLiteral("page %1").arg(i + 1)));
        }
    }

    // Texts too long for their labels wrap and are clipped inside them: no
    // ink outside a label with text, none in the gaps between rows.
    void longTextsStayInTheirLabels() {
        QString longName, longSubject;
        while (longName.size() < 300) longName += QStringLiteral("Żółkiewska-Gęślak ");
        while (longSubject.size() < 300) longSubject += QStringLiteral("Zajęcia artystyczne ");
        // The text is cut to 299 characters and ends in a letter, because at 300 it would end in a
        // blank and trimming would make it shorter than the length checked below.
        longSubject = longSubject.left(299) + QLatin1Char('y');
        const QString oneWord(300, QLatin1Char('W'));
        // 60 subjects are more than the card holds, so all 43 rows have text and no free row hides
        // ink that leaks out of its neighbour.
        QStringList subjects{longSubject, oneWord};
        subjects += subjectNames(58);
        QList<StudentRow> rows{{longName.left(300), "Wzorowe", QStringList(QList<QString>(60, "5"))},
                               {oneWord, "Dobre", QStringList(QList<QString>(60, "3"))}};
        const GradeCards cards = ComposeGradeCards(BuildSheet(subjects, rows), settingsWith("FU"));
        // Composing keeps the whole text; fitting it into the label is left to the drawing.
        QCOMPARE(text(cards.pages[0], "QRLabel1_1a").size(), 300);
        const QImage img = pageImage(cards.pages[0]);

        // A mask of the page: white where ink may be, black elsewhere. Boxes of labels with text
        // are grown by a pixel on each side for antialiasing, and labels without text stay black.
        QImage allowed(img.size(), QImage::Format_Grayscale8);
        allowed.fill(Qt::black);
        QPainter p(&allowed);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (const CardLabel& l : cards.pages[0].labels)
            if (!l.text.isEmpty()) p.drawRect(px(l.rect).adjusted(-1, -1, 1, 1));
        // The strip of the cutting line, five pixels wide, is allowed over the full height.
        p.drawRect(QRect(QPoint(mmToPx(148.17) - 2, 0), QPoint(mmToPx(148.17) + 2, img.height())));
        p.end();
        int outside = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) outside += ink(img, x, y) && qGray(allowed.pixel(x, y)) == 0;
        QCOMPARE(outside, 0);

        // Drawn, not left out: the name's first line, the long word up to its label's right edge.
        QVERIFY(inkIn(img, px(QRect(115, 60, 431, 16))) > 100);
        // Row 2 of the left card, which holds the unbroken word. It is wider than the label, so
        // ink has to reach the last 20 pixels; a word left out or shortened would leave them
        // white.
        const QRect word = px(QRect(40, 100, 396, 13));
        QVERIFY(inkIn(img, QRect(word.right() - 20, word.top(), 20, word.height())) > 10);
        const QRect rightName = px(QRect(650, 60, 430, 16));
        QVERIFY(inkIn(img, QRect(rightName.right() - 20, rightName.top(), 20, rightName.height())) > 10);
    }

    // Where a page's texts land on the paper, read back from the PDF each
    // route writes, against the layout in millimetres: every label's words
    // inside its box, at its top, against its left or right edge, and as wide
    // as its text is in its font (size and weight).
    void pageGeometry_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("leftMm");
        QTest::addColumn<double>("topMm");
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("heightMm");
        QTest::addColumn<bool>("right"); // right-aligned
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        struct Element {
            const char* what;
            const char* name;
            double left, top, width, height;
            bool right;
            int points;
            bool bold;
        };
        // Written out in millimetres apart from the unit rectangles in the code, so an error in
        // turning units into paper size shows up here and is not repeated on both sides.
        const Element layout[] = {
            {"left header", "QRLabel1_1", 10.58, 10.58, 133.88, 4.23, true, 7, false},
            {"left caption", "QRLabel1_2", 10.58, 15.88, 18.79, 4.23, false, 7, false},
            {"left name", "QRLabel1_3", 30.43, 15.88, 114.04, 4.23, false, 7, true},
            {"left row 1 subject", "QRLabel1_1a", 10.58, 22.49, 104.78, 3.44, false, 7, false},
            {"left row 1 grade", "QRLabel1_1b", 118.00, 22.49, 26.19, 3.44, false, 7, false},
            {"left row 2 subject", "QRLabel1_2a", 10.58, 26.46, 104.78, 3.44, false, 7, false},
            {"left row 43 subject", "QRLabel1_43a", 10.58, 189.18, 104.78, 3.44, false, 7, false},
            {"left row 43 grade", "QRLabel1_43b", 118.00, 189.18, 26.19, 3.44, false, 7, false},
            {"left footer", "QRLabel1_4", 11.91, 195.53, 132.03, 3.44, true, 6, false},
            {"right header", "QRLabel2_1", 152.14, 10.58, 133.61, 4.23, true, 7, false},
            {"right caption", "QRLabel2_2", 152.14, 15.88, 18.79, 4.23, false, 7, false},
            {"right name", "QRLabel2_3", 171.98, 15.88, 113.77, 4.23, false, 7, true},
            {"right row 1 subject", "QRLabel2_1a", 152.14, 22.49, 106.10, 3.44, false, 7, false},
            {"right row 1 grade", "QRLabel2_1b", 259.56, 22.49, 26.19, 3.44, false, 7, false},
            {"right row 43 subject", "QRLabel2_43a", 152.14, 189.18, 106.10, 3.44, false, 7, false},
            {"right row 43 grade", "QRLabel2_43b", 259.56, 189.18, 26.19, 3.44, false, 7, false},
            {"right footer", "QRLabel2_4", 155.57, 195.53, 130.97, 3.44, true, 6, false},
        };
        // Every element is checked for every route: 3 * 17 = 51 rows, reading three PDFs in all
        // through routeWords().
        for (const char* route : {"PDF writer", "printer", "printer from the preview"})
            for (const Element& e : layout)
                QTest::addRow("%s: %s", route, e.what) << QString::fromLatin1(route) << QString::fromLatin1(e.name)
                                                       << e.left << e.top << e.width << e.height << e.right << e.points
                                                       << e.bold;
    }
    void pageGeometry() {
        QFETCH(QString, route);
        QFETCH(QString, name);
        QFETCH(double, leftMm);
        QFETCH(double, topMm);
        QFETCH(double, widthMm);
        QFETCH(double, heightMm);
        QFETCH(bool, right);
        QFETCH(int, points);
        QFETCH(bool, bold);
        const QList<Word>& words = routeWords(route);
        QVERIFY2(!words.isEmpty(), "the route wrote no page");
        // The route must run without telling the user anything. The row that first runs a route is
        // the one that can fail here; the later rows start with a new fake.
        QCOMPARE(m_fake->messages.size(), 0);
        // Composed afresh to learn which text the label should have; the places measured come from
        // the PDF.
        const CardPage page =
            ComposeGradeCards(geometryClass(), CardSettingsOf(formOf("3b", ""), geometryOptions(), kToday)).pages.first();
        const QString expected = text(page, name);
        QVERIFY(!expected.isEmpty());

        const QRectF box(mmToPt(leftMm), mmToPt(topMm), mmToPt(widthMm), mmToPt(heightMm));
        QList<Word> inBox;
        // A word belongs to a label when its centre lies in the label's box, so an edge that
        // sticks out slightly does not lose it.
        for (const Word& w : words)
            if (box.contains(w.box.center())) inBox << w;
        // Sorted from left to right, so the joined text does not depend on the order in which the
        // tool lists the words. Comparing the whole text catches both a missing word and a stray
        // one from elsewhere.
        std::sort(inBox.begin(), inBox.end(), [](const Word& a, const Word& b) { return a.box.left() < b.box.left(); });
        QStringList texts;
        for (const Word& w : inBox) texts << w.text;
        QCOMPARE(texts.join(' '), expected);

        // 0.1 mm is about 0.28 points. The edge tested is the one the text is aligned to; the
        // other one follows from the text's width, which is checked next.
        const double tolerance = mmToPt(0.1);
        const QRectF first = inBox.first().box, last = inBox.last().box;
        QVERIFY2(qAbs(first.top() - box.top()) < tolerance, qPrintable(QString::number(first.top() - box.top())));
        if (right)
            QVERIFY2(qAbs(last.right() - box.right()) < tolerance, qPrintable(QString::number(last.right() - box.right())));
        else
            QVERIFY2(qAbs(first.left() - box.left()) < tolerance, qPrintable(QString::number(first.left() - box.left())));

        // From the left edge of the first word to the right edge of the last. The width has to
        // match the font's own advance to half a percent, which fails for a page scaled up or down
        // even when its corners are right.
        const double width = last.right() - first.left();
        const double want = advancePt(expected, points, bold);
        QVERIFY2(qAbs(width - want) < want * 0.005, qPrintable(QStringLiteral("%1 pt, %2 pt in its font").arg(width).arg(want)));
        // The text tells its font from the other weight and from 7 points.
        if (bold) QVERIFY(qAbs(advancePt(expected, points, false) - want) > want * 0.03);
        // The measured width tells fonts apart only if they differ by more than the tolerance, so
        // the text has to be at least 3 percent wider or narrower at 7 points, against the 0.5
        // percent allowed above.
        if (points != 7) QVERIFY(qAbs(advancePt(expected, 7, bold) - want) > want * 0.03);
    }

    // ---- the PDF ----

    void pdfOfAClass() {
        const GradeSheet sheet = LoadFixtureSheet("cards_class.txt");
        const GradeCards cards = ComposeGradeCards(sheet, settingsWith("F"));
        const QString pdf = path("3b-karteczki.pdf");
        const FileResult r = WriteCardsPdf(pdf, cards.pages);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The fixture has five pupils, two to a page, so the third page has a left card alone.
        QCOMPARE(pdfInfo(pdf, "Pages"), QStringLiteral("3"));
        // A4 landscape in points: 297 mm are 842 and 210 mm are 595.
        QVERIFY2(pdfInfo(pdf, "Page size").startsWith(QStringLiteral("842 x 595 pts (A4)")), qPrintable(pdfInfo(pdf, "Page size")));
        QCOMPARE(pdfInfo(pdf, "Title"), kTitle3b);
        const QStringList fonts = pdfFonts(pdf);
        QVERIFY(!fonts.isEmpty());
        for (const QString& f : fonts) QVERIFY2(f.endsWith(" emb=yes") && f.contains("Liberation"), qPrintable(f));

        const QString page1 = pdfText(pdf, 1);
        for (const char* t : {"Kraków, 17 czerwca 2011r.", "Nazwisko i imię:", "Żółkiewska Łucja (1, 3b)",
                              "Ćwik Ździsław (2, 3b)", "Język polski", "Bardzo dobry (5.0)", "Celujący (6.0)",
                              "Zajęcia techniczne", "Zwolniony/a", "Niedostateczny (1.0)", "Nieklasyfikowany",
                              "Nieodpowiednie", "Frekwencja", ".......", "Małgorzata Żak"})
            QVERIFY2(page1.contains(QString::fromUtf8(t)), t);
        QVERIFY(page1.contains(TaskBarTitle()));
        const QString page3 = pdfText(pdf, 3);
        QVERIFY(page3.contains(QStringLiteral("Śliwa Zbigniew (5, 3b)")));
        // The caption stands on both cards, also on the right one that has no pupil.
        QCOMPARE(page3.count(QStringLiteral("Nazwisko i imię:")), 2);
        QVERIFY(!page3.contains(QStringLiteral("Nowak")));
        QVERIFY(pdfText(pdf, 2).contains(QStringLiteral("Gęśla Jadwiga (3, 3b)")));
    }

    void pdfWriteFailureKeepsTheOldFile() {
        const GradeCards cards = ComposeGradeCards(classOf({"Adamska Ewa"}), settingsWith());
        // A folder under the target's name makes the write fail whatever rights the tests run
        // with.
        QDir(m_dir->path()).mkdir("zajete.pdf");
        FileResult r = WriteCardsPdf(path("zajete.pdf"), cards.pages);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        writeFile(path("stary.pdf"), "stary");
        {
            // The limit is well below the size of a cards PDF, so writing breaks off part way. It
            // holds inside this block, so the reading below and the other tests are not touched by
            // it.
            FileSizeLimit limit(1000);
            // Makes sure the limit took hold; without it the write would succeed and say nothing
            // about failures.
            QVERIFY(limit.active());
            r = WriteCardsPdf(path("stary.pdf"), cards.pages);
        }
        QVERIFY(!r.ok);
        // The old content has to be there in full after the failed write, neither emptied nor
        // partly overwritten.
        QCOMPARE(readFile(path("stary.pdf")), QByteArray("stary"));
        QCOMPARE(CardsPdfBytes({}), QByteArray());
    }

    // ---- the command line ----

    void exportCards_data() {
        // The setup column chooses the sheet written before the run and whether a folder blocks
        // the target. In the err column stands the start of the message, as the reason from the
        // system follows it.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");   // on standard output
        QTest::addColumn<QString>("err");   // on standard error
        QTest::addColumn<QStringList>("files"); // the folder "wyniki" afterwards
        QTest::addColumn<int>("pages");
        QTest::newRow("class") << "class" << QStringList{"--cards", "--out", "wyniki", "3b.txt"} << 0
                               << "Zapisano: wyniki/3b-karteczki.pdf" << "" << QStringList{"3b-karteczki.pdf"} << 3;
        QTest::newRow("empty class: nothing written")
            << "empty" << QStringList{"--cards", "--out", "wyniki", "3b.txt"} << 0
            << "Bez karteczek (w zestawieniu nie ma uczniów): 3b.txt" << "" << QStringList{} << 0;
        QTest::newRow("unwritable target") << "folder" << QStringList{"--cards", "--out", "wyniki", "3b.txt"} << 1 << ""
                                           << "Błąd: nie można zapisać pliku: wyniki/3b-karteczki.pdf ("
                                           << QStringList{"3b-karteczki.pdf"} << 0;
        // Lost rows are a warning: the note goes to standard error, yet the exit code stays 0 and
        // the file is written.
        QTest::newRow("cut cards are told, the file written")
            << "long" << QStringList{"--cards", "--out", "wyniki", "3b.txt"} << 0 << "Zapisano: wyniki/3b-karteczki.pdf"
            << "Uwaga: wyniki/3b-karteczki.pdf: Karteczka mieści 43 wiersze." << QStringList{"3b-karteczki.pdf"} << 1;
        QTest::newRow("cards with another report") << "class" << QStringList{"--csv", "--cards", "--out", "wyniki", "3b.txt"}
                                                   << 0 << "Zapisano: wyniki/3b.csv" << ""
                                                   << QStringList{"3b-karteczki.pdf", "3b.csv"} << 3;
    }
    void exportCards() {
        QFETCH(QString, setup);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QStringList, files);
        QFETCH(int, pages);
        writeFile(path("mrw.ini"), QByteArray());
        if (setup == "empty")
            writeFile(path("3b.txt"), fixture("sheet_empty.txt"));
        else if (setup == "long")
            writeFile(path("3b.txt"), SheetFileBytes(BuildSheet(subjectNames(50), {{"Nowak Ewa", "Dobre", QStringList(QList<QString>(50, "4"))}})));
        else
            writeFile(path("3b.txt"), fixture("cards_class.txt"));
        writeFile(path("3b.mrw"), fixture("cards_class.mrw"));
        // The folder takes the PDF's name, so the program can create nothing there. It also
        // appears in the listing afterwards, which is why that row expects the name among the
        // files.
        if (setup == "folder") QDir(m_dir->path()).mkpath("wyniki/3b-karteczki.pdf");

        QProcess p;
        p.setWorkingDirectory(m_dir->path());
        // No platform named: the command picks one without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        p.setProcessEnvironment(env);
        // The program is run from the folder of the test binary, so both have to be built into the
        // same place.
        p.start(QCoreApplication::applicationDirPath() + "/mirawen",
                QStringList{"export", "--options", path("mrw.ini")} + args);
        QVERIFY(p.waitForFinished(60000));
        const QString stdOut = QString::fromUtf8(p.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        // An empty expectation means that the stream has to be wholly silent. Otherwise standard
        // output must hold the text as a complete line, among others if need be, and standard
        // error must begin with it.
        if (out.isEmpty())
            QCOMPARE(stdOut, QString());
        else
            QVERIFY2(stdOut.split('\n').contains(out), qPrintable(stdOut));
        if (err.isEmpty())
            QCOMPARE(stdErr, QString());
        else
            QVERIFY2(stdErr.startsWith(err), qPrintable(stdErr));
        // A folder that was not created lists as empty, so the row of the empty class does not say
        // whether "wyniki" exists.
        QCOMPARE(QDir(path("wyniki")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
        if (pages > 0) {
            const QString pdf = path("wyniki/3b-karteczki.pdf");
            QCOMPARE(pdfInfo(pdf, "Pages"), QString::number(pages));
            if (setup == "class") QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Żółkiewska Łucja (1, 3b)")));
            if (setup == "class") QVERIFY(pdfText(pdf, 1).contains(QStringLiteral("Małgorzata Żak")));
        }
    }

    // Which calls need the fonts of a GUI application.
    void exportWritesCards_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("cards");
        // Without any report option every report is written, which includes the cards. After "--"
        // arguments are sheet names even when they look like options, so "-- --csv" is again a
        // call without a report option.
        QTest::newRow("no report option: all, cards too") << QStringList{"3b.txt"} << true;
        QTest::newRow("--cards") << QStringList{"--text", "--cards", "3b.txt"} << true;
        QTest::newRow("other reports only") << QStringList{"--csv", "--html", "3b.txt"} << false;
        QTest::newRow("--cards as a sheet's name after --") << QStringList{"--csv", "--", "--cards"} << false;
        QTest::newRow("a sheet named --csv after --") << QStringList{"--", "--csv"} << true;
    }
    void exportWritesCards() {
        QFETCH(QStringList, args);
        QFETCH(bool, cards);
        QCOMPARE(ExportWritesCards(args), cards);
    }

    // ---- the window's commands ----

    // With the preview option one preview shows every page; its PDF command
    // saves the whole class.
    void previewOfEveryPage() {
        const GradeSheet sheet = LoadFixtureSheet("cards_class.txt");
        ProgramOptions o;
        // Queued without an ending; the file checked below has ".pdf" added to it.
        m_fake->fileNames.enqueue(path("z podglądu"));
        int pagesShown = 0;
        int jobsAsked = 0;
        // Counts requests for a printer. Showing the preview and saving from it must not ask for
        // one.
        SetCardPrinterSource([&] { ++jobsAsked; return std::unique_ptr<QPrinter>(); });
        const QStringList titles = closingPreviews([&] { PrintGradeCards(nullptr, sheet, formOf("3b", "Ala Kot"), o, path("3b.txt")); },
                                                   [&](QPrintPreviewDialog* dlg) {
                                                       auto* view = dlg->findChild<QPrintPreviewWidget*>();
                                                       // A failing QVERIFY in here leaves the handler, not
                                                       // the test. closingPreviews() still closes the
                                                       // dialog, and the checks after it go on and fail on
                                                       // their own values.
                                                       QVERIFY(view);
                                                       pagesShown = view->pageCount();
                                                       auto* a = dlg->findChild<QAction*>("actZapiszKarteczkiPdf");
                                                       QVERIFY(a);
                                                       QCOMPARE(a->text(), QStringLiteral("Zapisz karteczki jako PDF..."));
                                                       a->trigger();
                                                   });
        QCOMPARE(titles, QStringList{QStringLiteral("Podgląd wydruku - ") + kTitle3b});
        QCOMPARE(pagesShown, 3);
        QCOMPARE(jobsAsked, 0);
        QCOMPARE(m_fake->fileDialogs.size(), 1);
        // The suggested name and folder come from the sheet's path: 3b.txt gives 3b-karteczki.pdf
        // beside it.
        QCOMPARE(m_fake->fileDialogs[0].fileName, QStringLiteral("3b-karteczki.pdf"));
        QCOMPARE(m_fake->fileDialogs[0].directory, m_dir->path());
        QCOMPARE(pdfInfo(path("z podglądu.pdf"), "Pages"), QStringLiteral("3"));
        QCOMPARE(pdfInfo(path("z podglądu.pdf"), "Title"), kTitle3b);
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].text, QStringLiteral("Zapisano karteczki w pliku:\n") + path("z podglądu.pdf"));
        QCOMPARE(m_otherDialogs, QStringList());
    }

    // The preview's print button prints every page as one job on the default
    // printer, without a dialog, and closes the preview.
    void printFromPreview() {
        const GradeSheet sheet = LoadFixtureSheet("cards_class.txt");
        ProgramOptions o;
        JobPrinters printers{m_dir->path()};
        SetCardPrinterSource(std::ref(printers));
        // The class is given with blanks around it, while the job's title below must have them
        // trimmed.
        const QStringList titles = closingPreviews([&] { PrintGradeCards(nullptr, sheet, formOf(" 3b ", ""), o); },
                                                   [](QPrintPreviewDialog* dlg) {
                                                       QAction* print = previewPrintButton(dlg);
                                                       QVERIFY(print);
                                                       print->trigger();
                                                   });
        QCOMPARE(titles.size(), 1);
        QCOMPARE(m_previewsLeftOpen, 0);
        QCOMPARE(m_otherDialogs, QStringList());
        // One job holds all three pages here; printWithoutPreview() expects three jobs for the
        // same class.
        QCOMPARE(printers.jobs, 1);
        const QString job = path("job-1.pdf");
        QCOMPARE(pdfInfo(job, "Pages"), QStringLiteral("3"));
        QCOMPARE(pdfInfo(job, "Title"), kTitle3b);
        QVERIFY(pdfText(job, 1).contains(QStringLiteral("Żółkiewska Łucja (1, 3b)")));
        QVERIFY(pdfText(job, 3).contains(QStringLiteral("Śliwa Zbigniew (5, 3b)")));
        QCOMPARE(m_fake->messages.size(), 0);
    }

    // A print the printer or its queue does not take is told with the page and
    // the reason, and nothing more is printed: from the preview (one job of
    // every page, the preview closes) and without it (a job per page).
    void printFailureTold_data() {
        // faultJob counts the printers handed out and faultPage the pages within that job. From
        // the preview there is one job of three pages; without it each page is a job, so an error
        // on the class's page 2 is page 1 of job 2.
        QTest::addColumn<bool>("preview");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultPage"); // for ErrorOnPage, PageNotStarted
        QTest::addColumn<int>("faultJob");  // the printer handed out that fails
        QTest::addColumn<QString>("answer"); // "-": the queue takes the job
        QTest::addColumn<QString>("message");
        const QString head = QStringLiteral("Nie udało się wydrukować karteczek na drukarce „Biuro”");
        const QString notPrinted = QStringLiteral("\n\nKarteczki nie zostały wydrukowane.");
        const QString refused = QStringLiteral("Powód: system drukowania odrzucił zadanie");
        const QString printerError = QStringLiteral("Powód: drukarka zgłosiła błąd podczas drukowania.");
        QTest::newRow("preview: refused at the start")
            << true << int(RefusedAtStart) << 0 << 1 << "-"
            << head + " (strona 1 z 3).\n\nPowód: drukarka nie przyjęła zadania (jest niedostępna albo nie można "
                      "utworzyć wydruku)." + notPrinted;
        QTest::newRow("preview: error on page 2")
            << true << int(ErrorOnPage) << 2 << 1 << "-" << head + " (strona 2 z 3).\n\n" + printerError + notPrinted;
        QTest::newRow("preview: page 3 not started")
            << true << int(PageNotStarted) << 3 << 1 << "-" << head + " (strona 3 z 3).\n\n" + printerError + notPrinted;
        // The job was refused after its last page, so the message names no page.
        QTest::newRow("preview: refused at the end")
            << true << int(RefusedAtEnd) << 0 << 1 << "-" << head + ".\n\n" + printerError + notPrinted;
        // The queue's answer ends in a full stop here and lacks one in the next case; the message
        // has to end the sentence with exactly one in both.
        QTest::newRow("preview: the queue refuses, its answer with a full stop")
            << true << int(NoFault) << 0 << 1 << "The printer or class is not accepting jobs."
            << head + ".\n\n" + refused + ". Jego odpowiedź: The printer or class is not accepting jobs." + notPrinted;
        QTest::newRow("preview: the queue refuses, its answer without one")
            << true << int(NoFault) << 0 << 1 << "client-error-not-possible"
            << head + ".\n\n" + refused + ". Jego odpowiedź: client-error-not-possible." + notPrinted;
        QTest::newRow("preview: the queue refuses without an answer")
            << true << int(NoFault) << 0 << 1 << "" << head + ".\n\n" + refused + "." + notPrinted;
        // Without the preview the first page was a job of its own and has gone out, so the message
        // says how many were sent instead of that nothing was printed.
        const QString sent = QStringLiteral("\n\nDo drukarki wysłano 1 z 3 stron.");
        QTest::newRow("no preview: page 2 refused at the start")
            << false << int(RefusedAtStart) << 0 << 2 << "-"
            << head + " (strona 2 z 3).\n\nPowód: drukarka nie przyjęła zadania (jest niedostępna albo nie można "
                      "utworzyć wydruku)." + sent;
        QTest::newRow("no preview: error on page 2")
            << false << int(ErrorOnPage) << 1 << 2 << "-" << head + " (strona 2 z 3).\n\n" + printerError + sent;
        QTest::newRow("no preview: page 2 refused at the end")
            << false << int(RefusedAtEnd) << 0 << 2 << "-" << head + " (strona 2 z 3).\n\n" + printerError + sent;
        QTest::newRow("no preview: the queue refuses page 2, its answer with a full stop")
            << false << int(NoFault) << 0 << 2 << "The printer or class is not accepting jobs."
            << head + " (strona 2 z 3).\n\n" + refused + ". Jego odpowiedź: The printer or class is not accepting jobs." + sent;
        QTest::newRow("no preview: the queue refuses page 2 without an answer")
            << false << int(NoFault) << 0 << 2 << "" << head + " (strona 2 z 3).\n\n" + refused + "." + sent;
    }
    void printFailureTold() {
        QFETCH(bool, preview);
        QFETCH(int, fault);
        QFETCH(int, faultPage);
        QFETCH(int, faultJob);
        QFETCH(QString, answer);
        QFETCH(QString, message);
        ProgramOptions o;
        o.DRUK_DrukujPodglad = preview;
        QueueLog log;
        // Printers before the failing one get NoFault, so the earlier jobs go through and the
        // fault hits the chosen job.
        SetCardPrinterSource([&]() -> std::unique_ptr<QPrinter> {
            ++log.printers;
            return std::make_unique<QueuePrinter>(log.printers, log.printers == faultJob ? QueueFault(fault) : NoFault,
                                                  faultPage, log);
        });
        int spoolerAsked = 0;
        SetCardSpoolerCheck([&](const QPrinter& printer) -> std::optional<QString> {
            ++spoolerAsked;
            auto* queue = dynamic_cast<const QueuePrinter*>(&printer);
            if (!queue) qFatal("not a queue's printer");
            // No value means the queue took the job. An empty text is a refusal without an answer,
            // so the two must not be mixed up.
            if (answer == "-" || queue->job != faultJob) return std::nullopt;
            return answer;
        });
        const QStringList titles = closingPreviews([&] { PrintGradeCards(nullptr, LoadFixtureSheet("cards_class.txt"), formOf("3b", ""), o); },
                                                   [](QPrintPreviewDialog* dlg) {
                                                       QAction* print = previewPrintButton(dlg);
                                                       QVERIFY(print);
                                                       print->trigger();
                                                   });
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
        QCOMPARE(m_fake->messages[0].text, message);
        // The failing printer is the last one asked for: nothing is tried after it, and the job is
        // not repeated.
        QCOMPARE(log.printers, faultJob);
        QCOMPARE(titles.size(), preview ? 1 : 0);
        QCOMPARE(m_previewsLeftOpen, 0);
        QCOMPARE(m_otherDialogs, QStringList());
        // Recorded in begin() before the refusal, so the name is there even for a job refused at
        // its start.
        QCOMPARE(log.docName, kTitle3b);
        // The failing job went no further than its page and was abandoned there.
        if (fault == ErrorOnPage || fault == PageNotStarted) {
            QCOMPARE(log.pagesStarted, fault == ErrorOnPage ? faultPage : faultPage - 1);
            QVERIFY(log.aborted);
        }
        if (fault == NoFault) QCOMPARE(log.pagesStarted, preview ? 3 : 1);
        // The queue is asked after every job the printer finished.
        QCOMPARE(spoolerAsked, faultJob - 1 + (fault == NoFault ? 1 : 0));
    }

    // The failure told over the preview with the real box: OK ends the run and
    // the preview is closed.
    void printFailureFromPreviewRealBox() {
        // Takes the fake out, so the message comes up as a real box that has to work on top of the
        // modal preview.
        Platform::install(nullptr);
        ProgramOptions o;
        QueueLog log;
        SetCardPrinterSource([&]() -> std::unique_ptr<QPrinter> {
            ++log.printers;
            return std::make_unique<QueuePrinter>(log.printers, RefusedAtStart, 0, log);
        });
        QString shown;
        // Reads the text before clicking, since the box may be gone once it has been answered.
        DialogWatcher<QMessageBox> boxes([&](QMessageBox* box) {
            shown = box->text();
            box->button(QMessageBox::Ok)->click();
        });
        const QStringList titles = closingPreviews([&] { PrintGradeCards(nullptr, LoadFixtureSheet("cards_class.txt"), formOf("3b", ""), o); },
                                                   [](QPrintPreviewDialog* dlg) {
                                                       // Waits until the preview is the active window, so
                                                       // that the box opens over it as it does for a user.
                                                       QVERIFY(QTest::qWaitForWindowActive(dlg));
                                                       QAction* print = previewPrintButton(dlg);
                                                       QVERIFY(print);
                                                       print->trigger();
                                                   });
        // Put back before the checks: a failing QCOMPARE returns at once and would leave the fake
        // uninstalled.
        Platform::install(m_fake);
        QCOMPARE(titles.size(), 1);
        QCOMPARE(m_previewsLeftOpen, 0);
        QCOMPARE(log.printers, 1);
        QVERIFY2(shown.startsWith(QStringLiteral("Nie udało się wydrukować karteczek na drukarce „Biuro” (strona 1 z 3).")),
                 qPrintable(shown));
    }

    // Without the preview every page is a print job on the default printer.
    void printWithoutPreview() {
        const GradeSheet sheet = LoadFixtureSheet("cards_class.txt");
        ProgramOptions o;
        o.DRUK_DrukujPodglad = false;
        JobPrinters printers{m_dir->path()};
        SetCardPrinterSource(std::ref(printers));
        const QStringList titles = closingPreviews([&] { PrintGradeCards(nullptr, sheet, formOf("3b", ""), o); });
        QCOMPARE(titles, QStringList());
        QCOMPARE(printers.jobs, 3);
        // The left card's pupil on each of the three pages, that is pupils 1, 3 and 5, which shows
        // that the jobs come in page order.
        const QStringList firsts{"Żółkiewska Łucja (1, 3b)", "Gęśla Jadwiga (3, 3b)", "Śliwa Zbigniew (5, 3b)"};
        for (int i = 0; i < 3; ++i) {
            const QString job = path(QStringLiteral("job-%1.pdf").arg(i + 1));
            QCOMPARE(pdfInfo(job, "Pages"), QStringLiteral("1"));
            QVERIFY(pdfInfo(job, "Page size").startsWith(QStringLiteral("842 x 595 pts (A4)")));
            QCOMPARE(pdfInfo(job, "Title"), kTitle3b);
            QVERIFY2(pdfText(job, 1).contains(firsts[i]), qPrintable(pdfText(job, 1)));
        }
        QCOMPARE(m_fake->messages.size(), 0);
    }

    // A job the printer does not take ends the run with the reason and what
    // was sent; the later pages are not sent.
    void printingFailure() {
        const GradeSheet sheet = LoadFixtureSheet("cards_class.txt");
        ProgramOptions o;
        o.DRUK_DrukujPodglad = false;
        // Blocks the second job: its printer cannot open a file where a folder stands.
        QDir(m_dir->path()).mkdir("job-2.pdf");
        JobPrinters printers{m_dir->path()};
        SetCardPrinterSource(std::ref(printers));
        PrintGradeCards(nullptr, sheet, formOf("3b", ""), o);
        QCOMPARE(printers.jobs, 2);
        QCOMPARE(m_fake->messages.size(), 1);
        const ShownMessage& m = m_fake->messages[0];
        QCOMPARE(m.icon, QMessageBox::Critical);
        // For these printers the name in the message is the path of the file they print to.
        QVERIFY2(m.text.startsWith(QStringLiteral("Nie udało się wydrukować karteczek na drukarce „%1” (strona 2 z 3).")
                                       .arg(path("job-2.pdf"))),
                 qPrintable(m.text));
        QVERIFY(m.text.contains(QStringLiteral("Powód: drukarka nie przyjęła zadania")));
        QVERIFY(m.text.endsWith(QStringLiteral("Do drukarki wysłano 1 z 3 stron.")));
        QVERIFY(QFileInfo::exists(path("job-1.pdf")));
        QVERIFY(!QFileInfo::exists(path("job-3.pdf")));
    }

    // Cancelled in the progress window: the pages not yet sent stay unsent, and
    // the user is told how many went.
    void printingCancelled() {
        ProgramOptions o;
        o.DRUK_DrukujPodglad = false;
        JobPrinters printers{m_dir->path()};
        // Cancels at the moment a printer is asked for, which lies between two pages. A progress
        // window that is not yet visible is left alone, so the first job gets through.
        SetCardPrinterSource([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(w); progress && progress->isVisible()) progress->cancel();
            return printers();
        });
        PrintGradeCards(nullptr, LoadFixtureSheet("cards_class.txt"), formOf("3b", ""), o);
        QCOMPARE(printers.jobs, 2); // the second printer asked for, cancelled before its page
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Information);
        QCOMPARE(m_fake->messages[0].text,
                 QStringLiteral("Przerwano drukowanie karteczek. Do drukarki wysłano 1 z 3 stron."));
        // Nothing was painted on the second printer, so it left no file.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"job-1.pdf"});
    }

    // No printer: the user is told and may save a PDF instead; from the
    // preview's print button too, where the preview then stays open.
    void noPrinter_data() {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // Blanks at the end of the chosen name are trimmed before ".pdf" is added. The next case
        // shows that an ending in capitals counts as one and is kept as typed.
        QTest::newRow("yes, a name without .pdf") << false << true << "karteczki klasy  " << "karteczki klasy.pdf";
        QTest::newRow("yes, .PDF kept") << false << true << "K.PDF" << "K.PDF";
        QTest::newRow("yes, then the dialog cancelled") << false << true << "" << "";
        QTest::newRow("no") << false << false << "" << "";
        QTest::newRow("preview: yes") << true << true << "karteczki klasy" << "karteczki klasy.pdf";
        QTest::newRow("preview: yes, then the dialog cancelled") << true << true << "" << "";
        QTest::newRow("preview: no") << true << false << "" << "";
    }
    void noPrinter() {
        QFETCH(bool, preview);
        QFETCH(bool, yes);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        ProgramOptions o;
        o.DRUK_DrukujPodglad = preview;
        // A source that returns no printer stands for a computer without one.
        SetCardPrinterSource([] { return std::unique_ptr<QPrinter>(); });
        m_fake->answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);
        // An empty name is left empty, as that is how the fake reports a cancelled dialog; with
        // the folder put before it, it would be a path.
        if (!chosen.isEmpty()) chosen = path(chosen);
        if (yes) m_fake->fileNames.enqueue(chosen);
        const QStringList titles = closingPreviews([&] { PrintGradeCards(nullptr, LoadFixtureSheet("cards_class.txt"), formOf("3b", ""), o); },
                                                   [](QPrintPreviewDialog* dlg) {
                                                       QAction* print = previewPrintButton(dlg);
                                                       QVERIFY(print);
                                                       print->trigger();
                                                   });
        QCOMPARE(titles.size(), preview ? 1 : 0);
        // The preview stays open whatever the answer was, since nothing has been printed, so
        // closingPreviews() has to close it.
        QCOMPARE(m_previewsLeftOpen, preview ? 1 : 0);
        QCOMPARE(m_otherDialogs, QStringList());
        // The question itself, and a second message with the file's name when a file was written.
        // A cancelled dialog adds none.
        QCOMPARE(m_fake->messages.size(), written.isEmpty() ? 1 : 2);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Question);
        QVERIFY(m_fake->messages[0].text.startsWith(QStringLiteral("Nie skonfigurowano żadnej drukarki")));
        if (!written.isEmpty())
            QCOMPARE(m_fake->messages[1].text, QStringLiteral("Zapisano karteczki w pliku:\n") + path(written));
        QCOMPARE(m_fake->fileDialogs.size(), yes ? 1 : 0);
        QStringList expected;
        if (!written.isEmpty()) expected << written;
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), expected);
        if (!written.isEmpty()) QCOMPARE(pdfInfo(path(written), "Pages"), QStringLiteral("3"));
    }

    // The question with the real box: No saves nothing.
    void noPrinterRealBox() {
        Platform::install(nullptr);
        ProgramOptions o;
        o.DRUK_DrukujPodglad = false;
        SetCardPrinterSource([] { return std::unique_ptr<QPrinter>(); });
        QString shown;
        // The returned flag tells whether the box came up at all; without checking it, a run that
        // asks nothing would also leave the folder empty.
        const bool asked = WhenDialog<QMessageBox>(
            [&] { PrintGradeCards(nullptr, LoadFixtureSheet("cards_class.txt"), formOf("3b", ""), o); },
            [&](QMessageBox* box) {
                shown = box->text();
                box->button(QMessageBox::No)->click();
            });
        Platform::install(m_fake);
        QVERIFY(asked);
        QVERIFY(shown.startsWith(QStringLiteral("Nie skonfigurowano żadnej drukarki")));
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());
    }

    // An empty sheet: no box, no preview, no printer asked.
    void emptySheetDoesNothing() {
        // A sheet whose first row has no name gives no pages, although a pupil follows, so it
        // counts as empty with the preview and without.
        for (bool preview : {true, false}) {
            ProgramOptions o;
            o.DRUK_DrukujPodglad = preview;
            int asked = 0;
            SetCardPrinterSource([&] { ++asked; return std::unique_ptr<QPrinter>(); });
            const QStringList titles =
                closingPreviews([&] { PrintGradeCards(nullptr, classOf({"", "Bąk Jan"}), formOf("3b", ""), o); });
            QCOMPARE(titles, QStringList());
            QCOMPARE(asked, 0);
            QCOMPARE(m_fake->messages.size(), 0);
        }
        // The PDF command answers an empty class differently from printing: it tells the user, and
        // it does so without asking for a file name first.
        SaveGradeCardsPdf(nullptr, classOf({}), formOf("3b", ""), ProgramOptions());
        QCOMPARE(m_fake->fileDialogs.size(), 0);
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Information);
    }

    // Cards that lost rows are named in one warning, before the pages go.
    void cutCardsToldOnce() {
        ProgramOptions o;
        o.DRUK_DrukujPodglad = false;
        JobPrinters printers{m_dir->path()};
        // Holds the number of messages shown by the time the first printer is asked for; -1 means
        // that none has been asked for yet. A value of 1 below proves that the warning came before
        // the first page.
        int jobsBeforeWarning = -1;
        SetCardPrinterSource([&] {
            if (jobsBeforeWarning < 0) jobsBeforeWarning = int(m_fake->messages.size());
            return printers();
        });
        // With 44 subjects and a tutor each long card loses 3 rows: the 44th subject, the
        // behaviour and the tutor. Kot Ala has one grade and loses nothing.
        const QList<StudentRow> rows{{"Nowak Ewa", "Dobre", QStringList(QList<QString>(44, "4"))},
                                     {"Kot Ala", "Dobre", {"5"}},
                                     {"Żak Łucja", "Dobre", QStringList(QList<QString>(44, "3"))}};
        PrintGradeCards(nullptr, BuildSheet(subjectNames(44), rows), formOf("3b", "Jan Nowak"), o);
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(jobsBeforeWarning, 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
        QCOMPARE(m_fake->messages[0].text,
                 QStringLiteral("Karteczka mieści 43 wiersze. Na karteczkach tych uczniów nie zmieściły się ostatnie "
                                "wiersze:\nNowak Ewa (1, 3b): pominięto 3 wiersze\nŻak Łucja (3, 3b): pominięto 3 wiersze"));
        QCOMPARE(printers.jobs, 2);
    }

    // The PDF's cards are composed once the file is named: a cancelled dialog
    // tells of no lost rows; a named file tells of them before it is written.
    void savePdfComposesAfterTheName() {
        // No tutor is entered in this test, so 44 subjects cost 2 rows, the 44th subject and the
        // behaviour, where cutCardsToldOnce() has 3.
        const QList<StudentRow> rows{{"Nowak Ewa", "Dobre", QStringList(QList<QString>(44, "4"))},
                                     {"Kot Ala", "Dobre", {"5"}}};
        const GradeSheet sheet = BuildSheet(subjectNames(44), rows);
        // An empty name stands for a cancelled dialog: no warning may follow, although the class
        // has a cut card.
        m_fake->fileNames.enqueue(QString());
        SaveGradeCardsPdf(nullptr, sheet, formOf("3b", ""), ProgramOptions());
        QCOMPARE(m_fake->fileDialogs.size(), 1);
        QCOMPARE(m_fake->messages.size(), 0);
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());

        m_fake->fileNames.enqueue(path("3b"));
        SaveGradeCardsPdf(nullptr, sheet, formOf("3b", ""), ProgramOptions());
        QCOMPARE(m_fake->fileDialogs.size(), 2);
        // The order matters: first the warning about lost rows, then the notice that the file was
        // saved.
        QCOMPARE(m_fake->messages.size(), 2);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Warning);
        QCOMPARE(m_fake->messages[0].text,
                 QStringLiteral("Karteczka mieści 43 wiersze. Na karteczkach tych uczniów nie zmieściły się ostatnie "
                                "wiersze:\nNowak Ewa (1, 3b): pominięto 2 wiersze"));
        QCOMPARE(m_fake->messages[1].text, QStringLiteral("Zapisano karteczki w pliku:\n") + path("3b.pdf"));
        QCOMPARE(pdfInfo(path("3b.pdf"), "Pages"), QStringLiteral("1"));
    }

    void savePdfCommand() {
        const GradeSheet sheet = LoadFixtureSheet("cards_class.txt");
        m_fake->fileNames.enqueue(path("klasa 3b"));
        // The last argument is the sheet's own path, from which the dialog takes its folder and
        // the suggested name. The call further down leaves it out and gets the plain
        // "karteczki.pdf".
        SaveGradeCardsPdf(nullptr, sheet, formOf("3b", ""), ProgramOptions(), path("2010-2011_3b.txt"));
        QCOMPARE(m_fake->fileDialogs.size(), 1);
        const FileDialogRequest& asked = m_fake->fileDialogs[0];
        QCOMPARE(asked.title, QStringLiteral("Zapisz karteczki jako PDF"));
        QCOMPARE(asked.fileName, QStringLiteral("2010-2011_3b-karteczki.pdf"));
        QCOMPARE(asked.directory, m_dir->path());
        QCOMPARE(asked.filter, QStringLiteral("Dokument PDF (*.pdf)"));
        QCOMPARE(pdfInfo(path("klasa 3b.pdf"), "Pages"), QStringLiteral("3"));
        // The user is told where the file went.
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Information);
        QCOMPARE(m_fake->messages[0].text, QStringLiteral("Zapisano karteczki w pliku:\n") + path("klasa 3b.pdf"));
        // Cleared so that the failure below is counted from zero; the list of dialogs is kept,
        // which is why the check there takes its last entry.
        m_fake->messages.clear();

        // A folder where the file should be: the error names the file.
        QDir(m_dir->path()).mkdir("zajete.pdf");
        m_fake->fileNames.enqueue(path("zajete.pdf"));
        SaveGradeCardsPdf(nullptr, sheet, formOf("3b", ""), ProgramOptions());
        QCOMPARE(m_fake->fileDialogs.last().fileName, QStringLiteral("karteczki.pdf"));
        QCOMPARE(m_fake->messages.size(), 1);
        QCOMPARE(m_fake->messages[0].icon, QMessageBox::Critical);
        QVERIFY(m_fake->messages[0].text.startsWith(QStringLiteral("Nie można zapisać karteczek do pliku:\n") + path("zajete.pdf") + "\n\n"));
        // The failed write must not have removed or replaced what stood in its place.
        QVERIFY(QFileInfo(path("zajete.pdf")).isDir());
    }
};

// Supplies main() with a QApplication, which the preview, the message boxes and the fonts of this
// file need.
QTEST_MAIN(TestCards)
#include "test_cards.moc"
