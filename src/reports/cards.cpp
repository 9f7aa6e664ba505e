/*
 * Composes the pages of grade cards as lists of positioned text labels, two pupils side by side,
 * without drawing anything. A single constant layout page, built on first use, supplies the
 * starting copy of the page and the index that finds a label by its name. ComposeGradeCards works
 * on one page over and over: PreparePage clears it and writes the shared texts, FillPage hands two
 * sheet rows to FillCard, and a copy is stored. FillCard first collects a pupil's rows in
 * CardRows, which counts those that do not fit, and then places them on the labels. PreparePage
 * has to run before each FillPage, because it wipes whatever the cards held.
 */
#include "reports/cards.h"

#include "common/text.h"
#include "conference/conferenceform.h"
#include "options/programoptions.h"

#include <QHash>

namespace {

// Only the horizontal places differ between the two cards; the tops and heights are shared
// constants. Both cards must stay clear of the cutting box, which spans 552 to 568: the left
// header ends at 40 + 506 = 546 and the right card begins at 575.
struct CardGeometry {
    const char* prefix;
    int headerLeft, headerWidth;
    int captionLeft, captionWidth;
    int nameLeft, nameWidth;
    int subjectLeft, subjectWidth, gradeLeft;
    int footerLeft, footerWidth;
};
const CardGeometry kLeftCard{"QRLabel1_", 40, 506, 40, 71, 115, 431, 40, 396, 446, 45, 499};
const CardGeometry kRightCard{"QRLabel2_", 575, 505, 575, 71, 650, 430, 575, 401, 981, 588, 495};

constexpr int kHeaderTop = 40;
constexpr int kHeaderHeight = 16;
constexpr int kCaptionTop = 60;
constexpr int kFooterTop = 739;

QString prefixOf(const CardGeometry& g) { return QString::fromLatin1(g.prefix); }
QString rowName(const QString& prefix, int n, char column) {
    return prefix + QString::number(n) + QLatin1Char(column);
}

// Appends four fixed labels and then a subject and grade pair for each row, 4 + 2 * 43 = 90 labels
// a card. CardRowLabels computes positions from this order, so the two labels of a row must stay
// adjacent and the rows consecutive.
void addCard(QList<CardLabel>& labels, const CardGeometry& g) {
    const QString p = prefixOf(g);
    labels.append({p + QLatin1Char('1'), QRect(g.headerLeft, kHeaderTop, g.headerWidth, kHeaderHeight),
                   CardLayout::FontSize, false, Qt::AlignRight, {}});
    labels.append({p + QLatin1Char('2'), QRect(g.captionLeft, kCaptionTop, g.captionWidth, kHeaderHeight),
                   CardLayout::FontSize, false, Qt::AlignLeft, {}});
    labels.append({p + QLatin1Char('3'), QRect(g.nameLeft, kCaptionTop, g.nameWidth, kHeaderHeight),
                   CardLayout::FontSize, true, Qt::AlignLeft, {}});
    labels.append({p + QLatin1Char('4'), QRect(g.footerLeft, kFooterTop, g.footerWidth, CardLayout::RowHeight),
                   CardLayout::FooterFontSize, false, Qt::AlignRight, {}});
    for (int n = 1; n <= CardLayout::Rows; ++n) {
        // Row 43 starts at 85 + 15 * 42 = 715 and ends at 728, just above the footer at 739. More
        // rows or a larger step would run into the footer.
        const int top = CardLayout::FirstRowTop + CardLayout::RowStep * (n - 1);
        labels.append({rowName(p, n, 'a'), QRect(g.subjectLeft, top, g.subjectWidth, CardLayout::RowHeight),
                       CardLayout::FontSize, false, Qt::AlignLeft, {}});
        labels.append({rowName(p, n, 'b'), QRect(g.gradeLeft, top, CardLayout::GradeWidth, CardLayout::RowHeight),
                       CardLayout::FontSize, false, Qt::AlignLeft, {}});
    }
}

const CardPage& layoutPage() {
    static const CardPage page = [] {
        CardPage p;
        p.title = CardsLayoutCaption();
        addCard(p.labels, kLeftCard);
        addCard(p.labels, kRightCard);
        return p;
    }();
    return page;
}

// Maps a label's name to its position in the layout. The positions hold for any page copied from
// the layout, as long as its labels are neither reordered nor removed.
const QHash<QString, int>& labelIndex() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const QList<CardLabel>& labels = layoutPage().labels;
        for (int i = 0; i < labels.size(); ++i) h.insert(labels[i].name, i);
        return h;
    }();
    return index;
}

// For names the layout is known to contain; the assertion states that precondition, and the
// pointer is dereferenced right after it.
CardLabel& labelOf(CardPage& page, const QString& name) {
    CardLabel* l = page.label(name);
    Q_ASSERT(l);
    return *l;
}

// The rows of the card whose labels are named from `prefix`, found by their
// place in the layout (each row's subject then its grade) without naming each.
class CardRowLabels {
public:
    CardRowLabels(CardPage& page, const QString& prefix)
        : m_page(page), m_prefix(prefix), m_first(labelIndex().value(rowName(prefix, 1, 'a'), -1)) {}
    CardLabel& subject(int n) { return at(n, 'a'); }
    CardLabel& grade(int n) { return at(n, 'b'); }

private:
    CardLabel& at(int n, char column) {
        if (m_first >= 0) {
            // For the right card, row 1's subject is at 90 + 4 = 94, so the grade of row 3 is at
            // 94 + 2 * 2 + 1 = 99.
            const qsizetype i = m_first + 2 * (n - 1) + (column == 'b');
            // The name comparison confirms that the page still has the layout's label at this
            // position before it is handed out.
            if (i < m_page.labels.size() && m_page.labels[i].name == layoutPage().labels[i].name) return m_page.labels[i];
        }
        return labelOf(m_page, rowName(m_prefix, n, column));
    }
    CardPage& m_page;
    // Held by reference, so the caller's prefix string must outlive this object.
    const QString& m_prefix;
    qsizetype m_first;
};

// Polish: 1 wiersz, 2–4 wiersze (not 12–14), otherwise wierszy.
QString rowsText(int n) {
    const int tens = n % 100, units = n % 10;
    const char* word = n == 1 ? "wiersz" : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? "wiersze" : "wierszy";
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(word);
}

} // namespace

QString CardsTitle(const QString& className) {
    const QString title = QStringLiteral("Karteczki z ocenami");
    const QString name = Trim(className);
    return name.isEmpty() ? title : title + QStringLiteral(" – klasa ") + name;
}
QString CardsLayoutCaption() { return QStringLiteral("Drukuj 2 kartki"); }
QString TaskBarTitle() { return QStringLiteral("Mirawen - program dla wychowawcy klasy"); }

// The index describes the layout, not this page, so the position is checked against the page's
// size and the name found there. A page with no labels therefore yields nullptr.
CardLabel* CardPage::label(QStringView name) {
    const int i = labelIndex().value(name.toString(), -1);
    return i >= 0 && i < labels.size() && labels[i].name == name ? &labels[i] : nullptr;
}
const CardLabel* CardPage::label(QStringView name) const { return const_cast<CardPage*>(this)->label(name); }

CardPage CardLayoutPage() { return layoutPage(); }

// The footer is not set here and keeps the default of CardSettings. The date comes from the
// caller, so composing never reads the clock.
CardSettings CardSettingsOf(const ConferenceForm& form, const ProgramOptions& options, const QDate& today) {
    CardSettings s;
    s.className = form.CompletingComboBoxKlasa;
    s.tutor = form.CompletingComboBoxWychowawca;
    s.place = options.DRUK_Miejscowosc;
    s.attendanceRow = options.DRUK_DrukujTekstFrekwencja;
    s.remarksRow = options.DRUK_DrukujTekstUwaga;
    s.tutorRow = options.DRUK_DrukujNazwiskoImieWychowawcy;
    s.today = today;
    return s;
}

const QStringList& GenitiveMonthNames() {
    static const QStringList names = {
        QStringLiteral("Stycznia"), QStringLiteral("Lutego"),    QStringLiteral("Marca"),
        QStringLiteral("Kwietnia"), QStringLiteral("Maja"),      QStringLiteral("Czerwca"),
        QStringLiteral("Lipca"),    QStringLiteral("Sierpnia"),  QStringLiteral("Września"),
        QStringLiteral("Października"), QStringLiteral("Listopada"), QStringLiteral("Grudnia")};
    return names;
}

QString CardDateText(const QDate& today) {
    // Also protects the month lookup below: an invalid date has month 0, which would index the
    // list at -1.
    if (!today.isValid()) return QString();
    return QString::number(today.day()) + QLatin1Char(' ') + LowerCase(GenitiveMonthNames()[today.month() - 1]) +
           QLatin1Char(' ') + QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')) + QStringLiteral("r.");
}

void CardRows::ClearCardRows() {
    for (int i = 0; i < CardLayout::Rows; ++i) {
        m_subject[i].clear();
        m_grade[i].clear();
    }
    m_dropped = 0;
}

// An entry counts as free while both texts are empty, so adding two empty strings uses up no row
// and the next pair takes that entry. A single space is not empty and does hold a row.
void CardRows::AddCardRow(const QString& subject, const QString& grade) {
    for (int i = 0; i < CardLayout::Rows; ++i) {
        if (m_subject[i].isEmpty() && m_grade[i].isEmpty()) {
            m_subject[i] = subject;
            m_grade[i] = grade;
            return;
        }
    }
    // A blank pair that finds no room is not counted, since nothing visible is lost.
    if (!IsBlankText(subject) || !IsBlankText(grade)) ++m_dropped;
}

void ResetLabel(CardLabel& label) {
    label.fontSize = CardLayout::FontSize;
    label.text.clear();
}

// Moves the labels only sideways; their tops stay as the layout set them. Trimming here turns the
// single-space separator into an empty text, which leaves a blank line on the card.
void PlaceCardRow(CardLabel& subjectLabel, CardLabel& gradeLabel, int subjectLeft, int subjectWidth, int gradeLeft,
                  const QString& subjectText, const QString& gradeText) {
    ResetLabel(subjectLabel);
    ResetLabel(gradeLabel);
    subjectLabel.rect = QRect(subjectLeft, subjectLabel.rect.top(), subjectWidth, CardLayout::RowHeight);
    subjectLabel.text = Trim(subjectText);
    gradeLabel.rect = QRect(gradeLeft, gradeLabel.rect.top(), CardLayout::GradeWidth, subjectLabel.rect.height());
    gradeLabel.text = Trim(gradeText);
}

// The page may still carry the previous two pupils. With five pupils the third page's right card
// gets no new data, and without this reset it would show the fourth pupil again.
void PreparePage(CardPage& page, const CardSettings& settings) {
    page.title = CardsTitle(settings.className);
    page.cuttingBox = CardLayout::CuttingBox;
    for (const CardGeometry* g : {&kLeftCard, &kRightCard}) {
        const QString p = prefixOf(*g);
        CardLabel& header = labelOf(page, p + QLatin1Char('1'));
        ResetLabel(header);
        header.rect.moveTop(kHeaderTop);
        header.rect.setHeight(kHeaderHeight);
        header.text = Trim(settings.place) + QStringLiteral(", ") + CardDateText(settings.today);

        CardLabel& caption = labelOf(page, p + QLatin1Char('2'));
        ResetLabel(caption);
        caption.rect.moveTop(kCaptionTop);
        caption.rect.setHeight(header.rect.height());
        caption.text = QStringLiteral("Nazwisko i imię:");

        CardLabel& name = labelOf(page, p + QLatin1Char('3'));
        ResetLabel(name);
        name.rect.moveTop(caption.rect.top());
        name.rect.setHeight(caption.rect.height());
        name.bold = true;

        CardLabel& footer = labelOf(page, p + QLatin1Char('4'));
        ResetLabel(footer);
        footer.rect.moveTop(kFooterTop);
        footer.rect.setHeight(CardLayout::RowHeight);
        // Must follow ResetLabel, which puts the font back to the ordinary size.
        footer.fontSize = CardLayout::FooterFontSize;
        footer.text = settings.footer;

        CardRowLabels rows(page, p);
        for (int n = 1; n <= CardLayout::Rows; ++n) {
            ResetLabel(rows.subject(n));
            ResetLabel(rows.grade(n));
        }
    }
}

// Rows go in as subjects, behaviour, the optional attendance and remarks, a blank separator and
// the tutor, so the last ones are lost first. With 40 graded subjects and every option on,
// behaviour, attendance and remarks fill rows 41 to 43; the separator is dropped uncounted and a
// non-blank tutor counts as one lost row.
void FillCard(CardPage& page, const GradeSheet& sheet, int row, int subjectLeft, int subjectWidth, int gradeLeft,
              const QString& prefix, const QString& nameLabel, const CardSettings& settings, QList<CardCut>* cuts) {
    CardRows rows;
    const QString pupil = sheet.trimmedCell(SheetLayout::NameCol, row);
    if (pupil.isEmpty()) return;
    for (int c = SheetLayout::FirstSubjectCol; c < sheet.ColCount(); ++c) {
        // Row 0 holds the column headings. A subject without a heading or without a grade for this
        // pupil takes no row, so the card has no gaps.
        if (sheet.isCellBlank(c, 0) || sheet.isCellBlank(c, row)) continue;
        rows.AddCardRow(FullSubjectName(sheet, c), GradeLongText(sheet.cell(c, row), QStringLiteral("X")));
    }
    // Added without the blank check used for subjects, so the heading is printed even when the
    // pupil has no behaviour grade.
    rows.AddCardRow(sheet.cell(SheetLayout::BehaviourCol, 0), sheet.cell(SheetLayout::BehaviourCol, row));
    if (settings.attendanceRow) rows.AddCardRow(QStringLiteral("Frekwencja"), QStringLiteral("......."));
    if (settings.remarksRow) rows.AddCardRow(QStringLiteral("Uwaga/i"), QString());
    rows.AddCardRow(QStringLiteral(" "), QStringLiteral(" "));
    if (settings.tutorRow) rows.AddCardRow(settings.tutor, QString());

    CardLabel& name = labelOf(page, nameLabel);
    ResetLabel(name);
    name.bold = true;
    name.text = pupil + QStringLiteral(" (") + sheet.trimmedCell(SheetLayout::NumberCol, row) + QStringLiteral(", ") +
                Trim(settings.className) + QLatin1Char(')');

    CardRowLabels labels(page, prefix);
    // Runs over all 43 rows, so entries that were never filled write empty texts.
    for (int n = 1; n <= CardLayout::Rows; ++n)
        PlaceCardRow(labels.subject(n), labels.grade(n), subjectLeft, subjectWidth, gradeLeft, rows.subject(n),
                     rows.grade(n));

    if (cuts && rows.droppedRows() > 0) cuts->append({row, name.text, rows.droppedRows()});
}

// Advances two rows even when the second has no name: starting from row 5 it returns 7.
int FillPage(CardPage& page, const GradeSheet& sheet, int row, const CardSettings& settings, QList<CardCut>* cuts) {
    for (const CardGeometry* g : {&kLeftCard, &kRightCard}) {
        const QString p = prefixOf(*g);
        FillCard(page, sheet, row, g->subjectLeft, g->subjectWidth, g->gradeLeft, p, p + QLatin1Char('3'), settings,
                 cuts);
        ++row;
    }
    return row;
}

GradeCards ComposeGradeCards(const GradeSheet& sheet, const CardSettings& settings) {
    GradeCards cards;
    CardPage page = CardLayoutPage();
    // Only the left card's row is tested. With three pupils, row 4 is blank and leaves the right
    // card empty, then a blank row 5 ends the loop.
    for (int r = 1; !sheet.isCellBlank(SheetLayout::NameCol, r);) {
        PreparePage(page, settings);
        r = FillPage(page, sheet, r, settings, &cards.cuts);
        // Stores a copy, so preparing the page again for the next pair leaves the stored one
        // unchanged.
        cards.pages.append(page);
    }
    return cards;
}

QString CardCutsText(const QList<CardCut>& cuts) {
    if (cuts.isEmpty()) return QString();
    QString text = QStringLiteral("Karteczka mieści %1. Na karteczkach tych uczniów nie zmieściły się ostatnie wiersze:")
                       .arg(rowsText(CardLayout::Rows));
    // Both values go into one arg call, so a percent sign followed by a digit in a pupil's name is
    // not taken for a placeholder.
    for (const CardCut& c : cuts) text += QStringLiteral("\n%1: pominięto %2").arg(c.pupil, rowsText(c.droppedRows));
    return text;
}
