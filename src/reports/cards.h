#pragma once
// The grade cards: two pupils to an A4 landscape page, as a page description
// of labels placed in layout units (1/96 inch from the paper's top-left
// corner) and a dotted cutting line. Composing pages draws nothing; the
// painter of cardspainter.h draws them. Qt Core only.
#include "sheet/gradesheet.h"

#include <QDate>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>

struct ConferenceForm;
struct ProgramOptions;

namespace CardLayout {
constexpr int Rows = 43;            // rows of a card
constexpr int FirstRowTop = 85;
constexpr int RowStep = 15;
constexpr int RowHeight = 13;
constexpr int GradeWidth = 99;
constexpr int FontSize = 7;         // points
constexpr int FooterFontSize = 6;
constexpr double UnitsPerInch = 96;
constexpr double PaperWidthMm = 297;
constexpr double PaperHeightMm = 210;
constexpr double MarginMm = 10;
// The cutting line runs down the middle of its box.
constexpr QRect CuttingBox{552, 40, 16, 717};
} // namespace CardLayout

// The document's name in the print queue and the PDF's title: "Karteczki z
// ocenami – klasa 3b", without the class when the form names none.
QString CardsTitle(const QString& className);
// The caption of the layout form.
QString CardsLayoutCaption();
// The program's title printed at the foot of every card.
QString TaskBarTitle();
// Appended to the sheet's name without its extension: "3b.txt" has its cards in "3b-karteczki.pdf".
inline constexpr char kCardsPdfSuffix[] = "-karteczki.pdf";

struct CardLabel {
    QString name;                       // "QRLabel1_1", "QRLabel2_43b"
    QRect rect;                         // layout units
    int fontSize = CardLayout::FontSize; // points
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString text;
};

struct CardPage {
    QString title;            // the layout's caption; once prepared, CardsTitle() of the class
    QList<CardLabel> labels;  // in the layout's order
    QRect cuttingBox = CardLayout::CuttingBox;

    // The label of that name; nullptr when the layout has none.
    CardLabel* label(QStringView name);
    const CardLabel* label(QStringView name) const;
    int cuttingLineX() const { return cuttingBox.left() + cuttingBox.width() / 2; }
};

// The page as the layout places it: every label at its position, with its
// alignment and font, and no text.
CardPage CardLayoutPage();

// What the cards take beside the sheet.
struct CardSettings {
    QString className;              // CompletingComboBoxKlasa
    QString tutor;                  // CompletingComboBoxWychowawca
    QString place;                  // DRUK_Miejscowosc
    bool attendanceRow = false;     // DRUK_DrukujTekstFrekwencja
    bool remarksRow = false;        // DRUK_DrukujTekstUwaga
    bool tutorRow = true;           // DRUK_DrukujNazwiskoImieWychowawcy
    QDate today;
    QString footer = TaskBarTitle();
};
CardSettings CardSettingsOf(const ConferenceForm& form, const ProgramOptions& options, const QDate& today);

// The twelve month names in the genitive, capitalised ("Stycznia" … "Grudnia").
const QStringList& GenitiveMonthNames();
// "17 czerwca 2011r.": day without a leading zero, month lower-cased.
QString CardDateText(const QDate& today);

// The rows of the card being composed: 43 entries of (subject, grade).
class CardRows {
public:
    CardRows() { ClearCardRows(); }
    void ClearCardRows();
    // Stores the pair in the first entry whose two texts are empty; with no
    // such entry the pair is dropped and counted when it carries text.
    void AddCardRow(const QString& subject, const QString& grade);
    const QString& subject(int n) const { return m_subject[n - 1]; } // n from 1
    const QString& grade(int n) const { return m_grade[n - 1]; }
    // Dropped pairs that would have printed something.
    int droppedRows() const { return m_dropped; }

private:
    QString m_subject[CardLayout::Rows];
    QString m_grade[CardLayout::Rows];
    int m_dropped = 0;
};

// A card whose last rows did not fit.
struct CardCut {
    int row = 0;       // the pupil's sheet row
    QString pupil;     // the card's name label: "Nowak Ewa (12, 3b)"
    int droppedRows = 0;
};

// Font 7 pt, empty text; position, alignment and weight stay.
void ResetLabel(CardLabel& label);
void PlaceCardRow(CardLabel& subjectLabel, CardLabel& gradeLabel, int subjectLeft, int subjectWidth, int gradeLeft,
                  const QString& subjectText, const QString& gradeText);
// Resets every label and sets the texts both cards share.
void PreparePage(CardPage& page, const CardSettings& settings);
// Fills one card from the sheet row; a row without a name leaves the card as
// PreparePage gave it. A card that lost rows is added to `cuts`.
void FillCard(CardPage& page, const GradeSheet& sheet, int row, int subjectLeft, int subjectWidth, int gradeLeft,
              const QString& prefix, const QString& nameLabel, const CardSettings& settings,
              QList<CardCut>* cuts = nullptr);
// The left card from `row`, the right card from the next row; returns the row after them.
int FillPage(CardPage& page, const GradeSheet& sheet, int row, const CardSettings& settings,
             QList<CardCut>* cuts = nullptr);

// Every page of the class: pupils in sheet order, two to a page, up to the
// first left-card row without a name. No pages when row 1 has no name.
struct GradeCards {
    QList<CardPage> pages;
    QList<CardCut> cuts;
};
GradeCards ComposeGradeCards(const GradeSheet& sheet, const CardSettings& settings);

// One text telling which pupils' cards lost rows; empty when none did.
QString CardCutsText(const QList<CardCut>& cuts);
