/*
 * Builds and drives the class conference form, a scrolled page of fields and lists over two data
 * objects: m_form holds what the tutor enters, m_summary what is computed from the grade sheet.
 * EnsureForm makes the controls late; until then m_form alone holds the data. A refresh takes the
 * typed values, gets a summary, reads the form file, writes it back and fills the controls. Typing
 * returns to m_form through readControls, and leaving a field runs checkFields before a save.
 * m_inExit stops those checks from starting again while their own warnings move the focus.
 */
#include "conference/conferencetab.h"

#include "conference/classdocument.h"

#include "common/messages.h"
#include "common/safekeeping.h"
#include "common/text.h"
#include "common/textinput.h"
#include "conference/conferenceentry.h"
#include "conference/conferencelists.h"
#include "conference/maskedit.h"
#include "sheet/sheetdocument.h"
#include "options/completingcombobox.h"
#include "options/highlight.h"
#include "options/pickerdialog.h"
#include "options/remarkdialogs.h"
#include "sheet/sheetview.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstring>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);
// Together with a row height of 26 this fixes the height of every list in newGrid: 26 * (5 + 1) =
// 156 pixels plus the frame, the extra row being the heading.
constexpr int kVisibleRows = 5;
// Upper limit of a list's minimum width, not of its real width: newGrid asks for the smaller of
// this and the sum of the columns.
constexpr int kNarrowestList = 240;

// Setting the role without naming a colour group changes it for the active, inactive and disabled
// states alike, so a disabled list painted silver really looks silver. The palette is copied first
// to leave the other roles as they were.
void paintBase(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

// The fields of a disabled group stay legible.
void keepTextLegible(QWidget* w) {
    // Touches the disabled group only. It is needed for the fields inside GroupBox2, which
    // buildGeneralStatistics disables as a whole and which would otherwise show greyed text.
    QPalette p = w->palette();
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
    w->setPalette(p);
}

// A computed field: read-only, out of the tab order (a click still takes the
// focus, so its text can be copied), silver, holding the trimmed value.
void SetComputedField(QLineEdit* field, const QString& text) {
    // Runs at every showSummary as well as once from buildForm, so the look is put back together
    // with each new value.
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::ClickFocus);
    paintBase(field, kSilver);
    // The cast gives null for a plain QLineEdit, which takes the trimmed text as it is. A masked
    // field must go through its own setters, and a two-digit count has a separate one from the
    // other masks.
    if (auto* masked = qobject_cast<TMaskEdit*>(field)) {
        if (masked->fieldMask() == FieldMask::TwoDigits)
            masked->setCountText(text);
        else
            masked->setMaskedText(text);
    } else {
        field->setText(Trim(text));
    }
}

QLabel* label(const QString& text, QWidget* parent = nullptr) { return new QLabel(text, parent); }

QLabel* heading(const QString& text) {
    QLabel* l = label(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QFrame* rule() {
    auto* f = new QFrame;
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

// The object name is set here because the buttons are looked up and told apart by it outside the
// C++ variable too. Auto-default is turned off so that Enter pressed in a field does not press a
// button when the tab stands in a dialog.
QPushButton* button(const QString& caption, const char* name) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A row of widgets, left-aligned.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* l = new QHBoxLayout;
    for (QWidget* w : widgets) l->addWidget(w);
    // The stretch takes the surplus width, so the widgets keep their own size at the left instead
    // of spreading over the line.
    l->addStretch(1);
    return l;
}

// A widget shown asks for its paint in an event that may come after a paint
// that painted it whole already: the form's scroll bar, shown once the page's
// height is known at the tab's first showing, was painted again alone after
// the page. That request is dropped; one shown and not yet painted whole
// keeps it.
class ShownPaintedOnce : public QObject {
public:
    using QObject::QObject;
    // The filter does not own the widget. In buildForm the filter is a child of the scroll area
    // whose bars it watches, so both go together.
    void watch(QWidget* w) { w->installEventFilter(this); }

protected:
    // Follows each widget through shown, painted whole and forgotten. The casts rest on watch()
    // accepting widgets only and on the event type being tested first. Returning true swallows the
    // event; that happens for a late update request alone.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show: m_state.insert(w, Shown); break;
        case QEvent::Hide: m_state.remove(w); break;
        case QEvent::Paint:
            // A paint that covers only part of the widget leaves the state at Shown, so the later
            // request still gets through and the rest is drawn.
            if (m_state.value(w) == Shown && static_cast<QPaintEvent*>(event)->region().contains(w->rect()))
                m_state.insert(w, Painted);
            break;
        // take() removes the entry, so the decision is made once per showing. The first late
        // request after a whole paint is dropped; a following one finds no entry, reads None and
        // passes as usual.
        case QEvent::UpdateLater: return m_state.take(w) == Painted;
        default: break;
        }
        return false;
    }

private:
    // None must stay first: it is the zero value that the hash returns for a widget it does not
    // hold.
    enum State { None, Shown, Painted };
    QHash<QWidget*, State> m_state;
};

} // namespace

// Without FormBuild::Now only the data exists after construction. The controls are then made by
// the first call of EnsureForm, from the first showing or from a method that needs them.
ConferenceTab::ConferenceTab(const ProgramOptions& options, QWidget* parent, FormBuild build)
    : QWidget(parent), m_options(options) {
    setObjectName(QStringLiteral("TabSheet3"));
    // The summary's lists start as their empty tables, as a refresh leaves them.
    for (const QString& name : ClassificationSummary::ListTableNames()) *m_summary.table(name) = EmptyListTable(name);
    if (build == FormBuild::Now) EnsureForm();
}

// Makes the controls once and brings them level with m_form. m_built is set before the work
// starts, so handlers that call EnsureForm themselves return at once when they run during the
// building.
void ConferenceTab::EnsureForm() {
    if (m_built) return;
    m_built = true;
    buildForm();
    wireEvents();
    // Replays what ResetTypedFields could not show before the controls existed, in the same order
    // as its normal path. showForm has to come after loadDictionaries, which empties the texts of
    // the boxes.
    if (m_pendingDateHint) {
        CheckRefusedCandidate(m_pendingTutorCheck);
        loadDictionaries();
        ShowHintMarker(Label51, *m_pendingDateHint);
        m_pendingDateHint.reset();
    }
    showForm();
    syncGrids();
    // The fields take their colours while the tab is hidden: its first
    // showing changes only the palette of the field it focuses.
    highlight->HighlightActiveField();
}

void ConferenceTab::showEvent(QShowEvent* event) {
    EnsureForm();
    // Stays true until the first paint event after the showing. RefreshConferenceForm reads it to
    // decide whether it may hold repaints back.
    m_unpainted = true;
    QWidget::showEvent(event);
}

bool ConferenceTab::event(QEvent* event) {
    if (event->type() == QEvent::Paint) m_unpainted = false;
    return QWidget::event(event);
}

// Made at the first use and kept. Its parent is the window that the tab stands in at that moment,
// which also owns it. Both remark dialogs are given this same picker, so asking for either of them
// creates it too.
TfrmListaWyboru* ConferenceTab::frmListaWyboru() {
    if (!m_picker) m_picker = new TfrmListaWyboru(window());
    return m_picker;
}

TfrmUwagiUczacego* ConferenceTab::frmUwagiUczacego() {
    if (!m_teacherRemarks) m_teacherRemarks = new TfrmUwagiUczacego(frmListaWyboru(), window());
    return m_teacherRemarks;
}

TfrmUwagiZachowanie* ConferenceTab::frmUwagiZachowanie() {
    if (!m_behaviourRemarks) m_behaviourRemarks = new TfrmUwagiZachowanie(frmListaWyboru(), window());
    return m_behaviourRemarks;
}

// Members such as m_form and m_summary are destroyed after this body but before the QWidget base
// deletes its children. Left to the base, the grids would outlive the tables they point to, so
// they are deleted here by hand.
ConferenceTab::~ConferenceTab() {
    // The grids show tables of this object: they go first, and no focus
    // change reaches the handlers while they go.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    delete ScrollBox1;
}

// ---- Layout ------------------------------------------------------------------

void ConferenceTab::buildForm() {
    // Lays out a single scroll area holding one page, then has each section append itself to the
    // page's vertical layout. Controls first made as children of the tab move to the page when
    // their layout is added to it.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea;
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The page follows the width of the scroll area, so the lists can grow with the window.
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFocusPolicy(Qt::NoFocus);
    // The container of each scroll bar is watched as well, because it is shown together with its
    // bar.
    auto* shown = new ShownPaintedOnce(ScrollBox1);
    for (QScrollBar* bar : {ScrollBox1->horizontalScrollBar(), ScrollBox1->verticalScrollBar()}) {
        shown->watch(bar);
        shown->watch(bar->parentWidget());
    }
    outer->addWidget(ScrollBox1);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ScrollBox1Page"));
    auto* form = new QVBoxLayout(page);
    form->setContentsMargins(16, 12, 16, 16);
    form->setSpacing(6);
    ScrollBox1->setWidget(page);

    // Top to bottom; the controls are made in this order, which is the tab order.
    buildClassInformation(form);
    form->addWidget(rule());
    buildSections1And2ClassState(form);
    buildGeneralStatistics(form);
    form->addWidget(rule());
    buildSection3Leavers(form);
    form->addWidget(rule());
    buildSections4And5Classified(form);
    form->addWidget(rule());
    buildSection6FailingPupils(form);
    form->addWidget(rule());
    buildSection7FailingJustification(form);
    form->addWidget(rule());
    buildSection8ClassMean(form);
    form->addWidget(rule());
    buildSection9BestAndWeakest(form);
    form->addWidget(rule());
    buildSection10Attendance(form);
    form->addWidget(rule());
    buildSection11Behaviour(form);
    form->addWidget(rule());
    buildExportButtons(form);
    form->addStretch(1);

    // The computed fields keep their look for good.
    for (TMaskEdit* e : {MaskEditIloscUczniowKlasyfikowanych, MaskEditIloscUczniowNiesklasyfikowanych, meSredniaKlasy,
                         meSredniaKlasyBezNKL, meZachowanieWzor, meZachowanieBDB, meZachowanieDB, meZachowaniePoprawne,
                         meZachowanieNieodpow, meZachowanieNaganne}) {
        // The blank character is set before the first value so that unfilled positions show as
        // spaces. The attendance field is missing from this loop because the tutor types it.
        e->setBlankChar(QLatin1Char(' '));
        SetComputedField(e, QString());
    }
    for (QLineEdit* e : {EditOS_bez_ocen_ndst, EditOS_Zwolnionych, EditOS_z1i2ocen_ndst, EditOS_z_3_i_wiecej_ocen_ndst,
                         EditOS_Nieklasyfikowanych}) {
        SetComputedField(e, QString());
        // These five lie in the disabled group; the masked fields above do not and need no palette
        // of their own for that state.
        keepTextLegible(e);
    }
}

// The object name matters beyond styling: showWarnings finds the field to correct by the name that
// a warning carries.
TMaskEdit* ConferenceTab::newMaskEdit(FieldMask mask, const char* name) {
    auto* e = new TMaskEdit(mask, this);
    e->setObjectName(QLatin1String(name));
    // Room for every position, and for a count of four digits.
    const int chars = std::max(4, int(MaskLayout(mask).size()));
    // One character is added to the larger of 4 and the length of the mask. A mask of two
    // positions gets room for 5 characters, one of ten positions room for 11.
    e->setWidthInChars(chars + 1);
    return e;
}

// Shows a table without owning it: the table belongs to m_form or m_summary and must outlive the
// grid. The name is also the key to the column widths, so it has to match the table's name in
// ListTableColumns.
CellGrid* ConferenceTab::newGrid(CellTable* table, const char* name) {
    auto* g = new CellGrid(table, this);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab moves on to the next control instead of walking through the cells.
    g->setTabKeyNavigation(false);
    // Starts at 35 and adds each column. Columns of 100 and 60 give 195, which stays; columns
    // adding up to 400 give 435, and the minimum width is then cut to 240 before the frame and the
    // scroll bar are added.
    int width = 35;
    for (const ListColumn& c : ListTableColumns(QString::fromLatin1(name))) width += c.width;
    const int frame = 2 * g->frameWidth();
    // As wide as the window: wider than the table's widths, the last
    // column takes the rest; narrower, the list scrolls sideways.
    g->setMinimumWidth(std::min(width, kNarrowestList) + frame + g->verticalScrollBar()->sizeHint().width());
    g->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    g->setFillsWidth(true);
    g->setFixedHeight(26 * (kVisibleRows + 1) + frame);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Membership here is what connects a grid to UpdateListButtons in wireEvents and what makes
    // syncGrids redraw it.
    m_grids << g;
    return g;
}

// The width is a minimum that a caller may raise afterwards, as the box for the reason does.
TCompletingComboBox* ConferenceTab::newCombo(const char* name) {
    auto* c = new TCompletingComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(320);
    return c;
}

QLineEdit* ConferenceTab::newComputedEdit(const char* name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    // Room for five digits in the current font plus 16 pixels for the margins.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    return e;
}

// "Informacja o klasie": the class, the tutor and the refused-candidate warning.
void ConferenceTab::buildClassInformation(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("Informacja o klasie")));
    auto* g = new QGridLayout;
    CompletingComboBoxKlasa = newCombo("CompletingComboBoxKlasa");
    CompletingComboBoxWychowawca = newCombo("CompletingComboBoxWychowawca");
    Label37 = label(QString());
    Label37->setObjectName(QStringLiteral("Label37"));
    // Its face from the start: the room it keeps while hidden is that of its text.
    QFont refusedFont = Label37->font();
    refusedFont.setPointSize(9);
    refusedFont.setBold(true);
    Label37->setFont(refusedFont);
    QSizePolicy keep = Label37->sizePolicy();
    // The line keeps its height while the warning is hidden, so the fields below do not jump when
    // CheckRefusedCandidate shows or hides it.
    keep.setRetainSizeWhenHidden(true);
    Label37->setSizePolicy(keep);
    Label37->hide();
    g->addWidget(label(QStringLiteral("Klasa:")), 0, 0);
    g->addWidget(CompletingComboBoxKlasa, 0, 1);
    g->addWidget(label(QStringLiteral("Wychowawca:")), 1, 0);
    g->addWidget(CompletingComboBoxWychowawca, 1, 1);
    g->addWidget(Label37, 2, 1);
    g->setColumnStretch(2, 1);
    form->addLayout(g);
}

// "1. Stan klasy na:" and "2. Stan klasy na:" side by side: each date with
// its button, the girls, the boys and the individual teaching.
void ConferenceTab::buildSections1And2ClassState(QVBoxLayout* form) {
    // One grid serves both dates so that their rows line up: the first takes columns 0 and 1, the
    // second 3 and 4. Each field is wrapped in row() to keep it at its own width inside a wider
    // cell.
    auto* g = new QGridLayout;
    MaskEditDataStanKlasy1 = newMaskEdit(FieldMask::Date, "MaskEditDataStanKlasy1");
    ButtonDataStanKlasy1 = button(QStringLiteral("..."), "ButtonDataStanKlasy1");
    ButtonDataStanKlasy1->setToolTip(QStringLiteral("Pobierz datę na 1-szy września bieżącego roku szkolnego."));
    ButtonDataStanKlasy1->setFixedWidth(36);
    Label51 = label(QString());
    Label51->setObjectName(QStringLiteral("Label51"));
    MaskEditDataStanKlasyDziewczat1 = newMaskEdit(FieldMask::TwoDigits, "MaskEditDataStanKlasyDziewczat1");
    MaskEditDataStanKlasyChlopcow1 = newMaskEdit(FieldMask::TwoDigits, "MaskEditDataStanKlasyChlopcow1");
    MaskEditDataStanKlasyIndyNaucz1 = newMaskEdit(FieldMask::TwoDigits, "MaskEditDataStanKlasyIndyNaucz1");
    g->addWidget(heading(QStringLiteral("1. Stan klasy na:")), 0, 0);
    g->addLayout(row({MaskEditDataStanKlasy1, ButtonDataStanKlasy1, Label51}), 0, 1);
    g->addWidget(label(QStringLiteral("a) Dziewcząt:")), 1, 0);
    g->addLayout(row({MaskEditDataStanKlasyDziewczat1}), 1, 1);
    g->addWidget(label(QStringLiteral("b) Chłopców:")), 2, 0);
    g->addLayout(row({MaskEditDataStanKlasyChlopcow1}), 2, 1);
    g->addWidget(label(QStringLiteral("w tym indywidualne nauczanie:")), 3, 0);
    g->addLayout(row({MaskEditDataStanKlasyIndyNaucz1}), 3, 1);

    MaskEditDataStanKlasy2 = newMaskEdit(FieldMask::Date, "MaskEditDataStanKlasy2");
    ButtonDataStanKlasy2 = button(QStringLiteral("..."), "ButtonDataStanKlasy2");
    ButtonDataStanKlasy2->setToolTip(QStringLiteral("Pobierz bieżącą datę"));
    ButtonDataStanKlasy2->setFixedWidth(36);
    MaskEditDataStanKlasyDziewczat2 = newMaskEdit(FieldMask::TwoDigits, "MaskEditDataStanKlasyDziewczat2");
    MaskEditDataStanKlasyChlopcow2 = newMaskEdit(FieldMask::TwoDigits, "MaskEditDataStanKlasyChlopcow2");
    MaskEditDataStanKlasyIndyNaucz2 = newMaskEdit(FieldMask::TwoDigits, "MaskEditDataStanKlasyIndyNaucz2");
    g->addWidget(heading(QStringLiteral("2. Stan klasy na:")), 0, 3);
    g->addLayout(row({MaskEditDataStanKlasy2, ButtonDataStanKlasy2}), 0, 4);
    g->addWidget(label(QStringLiteral("a) Dziewcząt:")), 1, 3);
    g->addLayout(row({MaskEditDataStanKlasyDziewczat2}), 1, 4);
    g->addWidget(label(QStringLiteral("b) Chłopców:")), 2, 3);
    g->addLayout(row({MaskEditDataStanKlasyChlopcow2}), 2, 4);
    g->addWidget(label(QStringLiteral("w tym indywidualne nauczanie:")), 3, 3);
    g->addLayout(row({MaskEditDataStanKlasyIndyNaucz2}), 3, 4);
    // Column 2 is empty and serves as the gap between the two halves; column 5 takes the remaining
    // width.
    g->setColumnMinimumWidth(2, 40);
    g->setColumnStretch(5, 1);
    form->addLayout(g);
}

// "Ogólna statystyka": five computed counts, three to a row, the group disabled.
void ConferenceTab::buildGeneralStatistics(QVBoxLayout* form) {
    GroupBox2 = new QGroupBox(QStringLiteral("Ogólna statystyka"));
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g = new QGridLayout(GroupBox2);
    EditOS_bez_ocen_ndst = newComputedEdit("EditOS_bez_ocen_ndst");
    EditOS_Zwolnionych = newComputedEdit("EditOS_Zwolnionych");
    EditOS_z1i2ocen_ndst = newComputedEdit("EditOS_z1i2ocen_ndst");
    EditOS_z_3_i_wiecej_ocen_ndst = newComputedEdit("EditOS_z_3_i_wiecej_ocen_ndst");
    EditOS_Nieklasyfikowanych = newComputedEdit("EditOS_Nieklasyfikowanych");
    const std::pair<const char*, QLineEdit*> fields[] = {
        {"bez ocen niedostatecznych:", EditOS_bez_ocen_ndst},
        {"zwolnionych:", EditOS_Zwolnionych},
        {"z 1-2 ocenami ndst:", EditOS_z1i2ocen_ndst},
        {"z 3 i więcej ocenami ndst:", EditOS_z_3_i_wiecej_ocen_ndst},
        {"Nieklasyfikowanych:", EditOS_Nieklasyfikowanych},
    };
    int i = 0;
    for (const auto& [text, edit] : fields) {
        g->addWidget(label(QString::fromUtf8(text)), i / 3, (i % 3) * 2);
        g->addWidget(edit, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    g->setColumnStretch(6, 1);
    // Disabling the group disables its children, so these fields can take no focus and no click,
    // unlike the other computed fields.
    GroupBox2->setEnabled(false);
    form->addWidget(GroupBox2);
}

// "3. Kto przerwał naukę i z jakiego powodu?": the pupil and the reason
// typed, the list with its three buttons beside it.
void ConferenceTab::buildSection3Leavers(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("3. Kto przerwał naukę i z jakiego powodu?")));
    EditPrzerwalNaukeUczen = new QLineEdit(this);
    EditPrzerwalNaukeUczen->setObjectName(QStringLiteral("EditPrzerwalNaukeUczen"));
    EditPrzerwalNaukeUczen->setMinimumWidth(291);
    // The form file is written in Windows-1250, so this free text is held to characters of that
    // code page.
    RestrictToWin1250(EditPrzerwalNaukeUczen);
    CComboBoxPrzerwalNaukeUczenPowod = newCombo("CComboBoxPrzerwalNaukeUczenPowod");
    // Replaces the 320 pixels that newCombo set.
    CComboBoxPrzerwalNaukeUczenPowod->setMinimumWidth(420);
    ButtonKtoPrzerwalNaukePowodD = button(QStringLiteral("Dodaj"), "ButtonKtoPrzerwalNaukePowodD");
    ButtonKtoPrzerwalNaukePowodP = button(QStringLiteral("Popraw"), "ButtonKtoPrzerwalNaukePowodP");
    ButtonKtoPrzerwalNaukePowodU = button(QStringLiteral("Usuń"), "ButtonKtoPrzerwalNaukePowodU");
    auto* g = new QGridLayout;
    g->addWidget(label(QStringLiteral("Uczeń:")), 0, 0);
    g->addWidget(EditPrzerwalNaukeUczen, 0, 1);
    g->addWidget(label(QStringLiteral("Powód:")), 0, 2);
    g->addWidget(CComboBoxPrzerwalNaukeUczenPowod, 0, 3);
    g->setColumnStretch(4, 1);
    form->addLayout(g);
    // Bound to the table inside m_form, so what the buttons change here is what gets saved. There
    // is no copy in the grid, but each change of the table has to be followed by sync() to become
    // visible.
    StringGridKtoPrzerwalNaukePowod = newGrid(&m_form.StringGridKtoPrzerwalNaukePowod, "StringGridKtoPrzerwalNaukePowod");
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ButtonKtoPrzerwalNaukePowodD);
    buttons->addWidget(ButtonKtoPrzerwalNaukePowodP);
    buttons->addWidget(ButtonKtoPrzerwalNaukePowodU);
    buttons->addStretch(1);
    auto* r = new QHBoxLayout;
    r->addWidget(StringGridKtoPrzerwalNaukePowod, 1);
    r->addLayout(buttons);
    form->addLayout(r);
}

// "4. Ilość uczniów klasyfikowanych:" and "5. Ilość uczniów
// nieklasyfikowanych:", with the list of the unclassified.
void ConferenceTab::buildSections4And5Classified(QVBoxLayout* form) {
    MaskEditIloscUczniowKlasyfikowanych = newMaskEdit(FieldMask::TwoDigits, "MaskEditIloscUczniowKlasyfikowanych");
    form->addLayout(row({heading(QStringLiteral("4. Ilość uczniów klasyfikowanych:")), MaskEditIloscUczniowKlasyfikowanych}));
    MaskEditIloscUczniowNiesklasyfikowanych = newMaskEdit(FieldMask::TwoDigits, "MaskEditIloscUczniowNiesklasyfikowanych");
    form->addLayout(
        row({heading(QStringLiteral("5. Ilość uczniów nieklasyfikowanych:")), MaskEditIloscUczniowNiesklasyfikowanych}));
    // The grid keeps the address of a member of m_summary. A refresh assigns a whole new summary
    // to that object, which leaves the address valid and changes only the contents.
    StringGridIloscUczniowNieklasyfikowanych =
        newGrid(&m_summary.StringGridIloscUczniowNieklasyfikowanych, "StringGridIloscUczniowNieklasyfikowanych");
    form->addWidget(StringGridIloscUczniowNieklasyfikowanych);
}

// "6. Uczniowie z oceną niedostateczną".
void ConferenceTab::buildSection6FailingPupils(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("6. Uczniowie z oceną niedostateczną")));
    StringGridUczniowieOcenaNiedostateczna =
        newGrid(&m_summary.StringGridUczniowieOcenaNiedostateczna, "StringGridUczniowieOcenaNiedostateczna");
    form->addWidget(StringGridUczniowieOcenaNiedostateczna);
}

// "7. Uzasadnienie oceny niedostatecznej": the list and its two buttons under it.
void ConferenceTab::buildSection7FailingJustification(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("7. Uzasadnienie oceny niedostatecznej")));
    // A table of m_form again: the tutor's remarks are stored in it, while the list of section 6
    // just above is computed.
    StringGridUzasadnienieOcenyNiedostatecznej =
        newGrid(&m_form.StringGridUzasadnienieOcenyNiedostatecznej, "StringGridUzasadnienieOcenyNiedostatecznej");
    form->addWidget(StringGridUzasadnienieOcenyNiedostatecznej);
    ButtonUzasadnienieOcenyNiedostatecznej =
        button(QStringLiteral("Dodaj uczącego i jego uwagi"), "ButtonUzasadnienieOcenyNiedostatecznej");
    ButtonUzasadnienieOcenyNiedostatecznejU =
        button(QStringLiteral("Usuń uczącego i jego uwagi"), "ButtonUzasadnienieOcenyNiedostatecznejU");
    form->addLayout(row({ButtonUzasadnienieOcenyNiedostatecznej, ButtonUzasadnienieOcenyNiedostatecznejU}));
}

// "8. Średnia klasy": both means and "Szczegółowa" on one row.
void ConferenceTab::buildSection8ClassMean(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("8. Średnia klasy")));
    // These two means are computed and read-only, and they are in neither control list of
    // wireEvents, so leaving them starts no check of the form.
    meSredniaKlasy = newMaskEdit(FieldMask::Mean, "meSredniaKlasy");
    meSredniaKlasyBezNKL = newMaskEdit(FieldMask::Mean, "meSredniaKlasyBezNKL");
    ButtonSredniaKlasySzczegolowa = button(QStringLiteral("Szczegółowa"), "ButtonSredniaKlasySzczegolowa");
    ButtonSredniaKlasySzczegolowa->setToolTip(QStringLiteral("Średnia z przedmiotów dla poszczególnych uczniów."));
    form->addLayout(row({label(QStringLiteral("Średnia ocen:")), meSredniaKlasy, label(QStringLiteral("Średnia ocen bez NKL:")),
                         meSredniaKlasyBezNKL, ButtonSredniaKlasySzczegolowa}));
}

// "9. Uczniowie": the best and the weakest, side by side.
void ConferenceTab::buildSection9BestAndWeakest(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("9. Uczniowie")));
    // Both lists come from m_summary and have no buttons. Equal stretch gives each half of the
    // width.
    sgUczniowieNajlepsi = newGrid(&m_summary.sgUczniowieNajlepsi, "sgUczniowieNajlepsi");
    sgUczniowieNajslabsi = newGrid(&m_summary.sgUczniowieNajslabsi, "sgUczniowieNajslabsi");
    auto* g = new QGridLayout;
    g->addWidget(label(QStringLiteral("a) Najlepsi")), 0, 0);
    g->addWidget(sgUczniowieNajlepsi, 1, 0);
    g->addWidget(label(QStringLiteral("b) Najsłabsi")), 0, 1);
    g->addWidget(sgUczniowieNajslabsi, 1, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    form->addLayout(g);
}

// "10. Średnia frekwencja".
void ConferenceTab::buildSection10Attendance(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("10. Średnia frekwencja")));
    // The one masked field after section 2 that the tutor types. checkFields writes it back
    // because checking may change its text.
    meSredniaFrekwencja = newMaskEdit(FieldMask::Attendance, "meSredniaFrekwencja");
    form->addLayout(row({label(QStringLiteral("Frekwencja:")), meSredniaFrekwencja, label(QStringLiteral("%"))}));
}

// "11. Oceny z zachowania": the six counts, three to a row, then the three
// lists of pupils, each with its "Uzasadnienie" button.
void ConferenceTab::buildSection11Behaviour(QVBoxLayout* form) {
    form->addWidget(heading(QStringLiteral("11. Oceny z zachowania")));
    meZachowanieWzor = newMaskEdit(FieldMask::TwoDigits, "meZachowanieWzor");
    meZachowanieBDB = newMaskEdit(FieldMask::TwoDigits, "meZachowanieBDB");
    meZachowanieDB = newMaskEdit(FieldMask::TwoDigits, "meZachowanieDB");
    meZachowaniePoprawne = newMaskEdit(FieldMask::TwoDigits, "meZachowaniePoprawne");
    meZachowanieNieodpow = newMaskEdit(FieldMask::TwoDigits, "meZachowanieNieodpow");
    meZachowanieNaganne = newMaskEdit(FieldMask::TwoDigits, "meZachowanieNaganne");
    const std::pair<const char*, TMaskEdit*> counts[] = {
        {"a) Wzorowe:", meZachowanieWzor},         {"b) Bardzo dobre:", meZachowanieBDB},
        {"c) Dobre:", meZachowanieDB},             {"d) Poprawne:", meZachowaniePoprawne},
        {"e) Nieodpowiednie:", meZachowanieNieodpow}, {"f) Naganne:", meZachowanieNaganne},
    };
    auto* g = new QGridLayout;
    int i = 0;
    // Six entries, three to a line: i = 3 starts the second line at column 0, i = 5 ends it in
    // columns 4 and 5, so the stretch goes to column 6.
    for (const auto& [text, edit] : counts) {
        g->addWidget(label(QString::fromUtf8(text)), i / 3, (i % 3) * 2);
        g->addWidget(edit, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    g->setColumnStretch(6, 1);
    form->addLayout(g);

    // These three lists are part of m_form, not of the summary, since each row can carry a
    // justification that must be saved.
    sbUczenZachowanieWzorowe = newGrid(&m_form.sbUczenZachowanieWzorowe, "sbUczenZachowanieWzorowe");
    sbUczenZachowanieNieodpowiednie = newGrid(&m_form.sbUczenZachowanieNieodpowiednie, "sbUczenZachowanieNieodpowiednie");
    sbUczenZachowanieNaganne = newGrid(&m_form.sbUczenZachowanieNaganne, "sbUczenZachowanieNaganne");
    ButtonZachowanieUzasadnienieWzorowe = button(QStringLiteral("Uzasadnienie"), "ButtonZachowanieUzasadnienieWzorowe");
    ButtonZachowanieUzasadnienieNieodpowiednie =
        button(QStringLiteral("Uzasadnienie"), "ButtonZachowanieUzasadnienieNieodpowiednie");
    ButtonZachowanieUzasadnienieNaganne = button(QStringLiteral("Uzasadnienie"), "ButtonZachowanieUzasadnienieNaganne");
    const std::tuple<const char*, CellGrid*, QPushButton*> lists[] = {
        {"Wzorowe dla:", sbUczenZachowanieWzorowe, ButtonZachowanieUzasadnienieWzorowe},
        {"Nieodpowiednie dla:", sbUczenZachowanieNieodpowiednie, ButtonZachowanieUzasadnienieNieodpowiednie},
        {"Naganne dla:", sbUczenZachowanieNaganne, ButtonZachowanieUzasadnienieNaganne},
    };
    // The three buttons have the same caption and differ only by object.
    // ButtonZachowanieUzasadnienieClick tells them apart by sender, so each must stand next to its
    // own list here.
    for (const auto& [text, list, justify] : lists) {
        form->addWidget(label(QString::fromUtf8(text)));
        auto* r = new QHBoxLayout;
        r->addWidget(list, 1);
        auto* b = new QVBoxLayout;
        b->addWidget(justify);
        b->addStretch(1);
        r->addLayout(b);
        form->addLayout(r);
    }
}

// The four export buttons at the foot of the form.
void ConferenceTab::buildExportButtons(QVBoxLayout* form) {
    BitBtnEksportujHML = button(QStringLiteral("Eksportuj dane do HTML"), "BitBtnEksportujHML");
    BitBtnEksportujDoPlikuTekstowego =
        button(QStringLiteral("Eksportuj do pliku tekstowego..."), "BitBtnEksportujDoPlikuTekstowego");
    BitBtnEksportujDoMSExcel = button(QStringLiteral("Eksportuj zestawienie ocen do MS Excel"), "BitBtnEksportujDoMSExcel");
    BitBtnDrukowanieKarteczek = button(QStringLiteral("Drukowanie karteczek..."), "BitBtnDrukowanieKarteczek");
    form->addLayout(
        row({BitBtnEksportujHML, BitBtnEksportujDoPlikuTekstowego, BitBtnEksportujDoMSExcel, BitBtnDrukowanieKarteczek}));
}

// Connects everything after buildForm has finished, so filling the fields there reached no
// handler. The order inside matters too: the highlight has to exist before any handler can repaint
// the leavers' list.
void ConferenceTab::wireEvents() {
    // The controls whose enter and exit run the shared handlers; the typed
    // ones are highlighted, the computed ones keep their silver.
    const QList<QWidget*> highlighted = {
        CompletingComboBoxKlasa, CompletingComboBoxWychowawca, MaskEditDataStanKlasy1, MaskEditDataStanKlasyDziewczat1,
        MaskEditDataStanKlasyChlopcow1, MaskEditDataStanKlasyIndyNaucz1, MaskEditDataStanKlasy2, MaskEditDataStanKlasyDziewczat2,
        MaskEditDataStanKlasyChlopcow2, MaskEditDataStanKlasyIndyNaucz2,
        EditPrzerwalNaukeUczen, CComboBoxPrzerwalNaukeUczenPowod, StringGridKtoPrzerwalNaukePowod,
        StringGridIloscUczniowNieklasyfikowanych, StringGridUczniowieOcenaNiedostateczna,
        StringGridUzasadnienieOcenyNiedostatecznej, sgUczniowieNajlepsi, sgUczniowieNajslabsi, meSredniaFrekwencja,
        sbUczenZachowanieWzorowe, sbUczenZachowanieNieodpowiednie, sbUczenZachowanieNaganne};
    const QList<QWidget*> quiet = {MaskEditIloscUczniowKlasyfikowanych, MaskEditIloscUczniowNiesklasyfikowanych,
                                   meZachowanieWzor,                  meZachowanieBDB,
                                   meZachowanieDB,                    meZachowaniePoprawne,
                                   meZachowanieNieodpow,              meZachowanieNaganne};
    highlight = new ActiveFieldHighlight(this, highlighted);
    for (QWidget* w : quiet) highlight->addQuietField(w);
    // The controls whose leaving counts as leaving a field. watchedControlOf and focusedControl
    // both search this list, so a new typed field has to be added to one of the two lists above to
    // be checked and saved on exit.
    m_exitControls = highlighted + quiet;
    // The signal belongs to the whole application, so it also reports moves in other windows and
    // tabs. The slot has to sort those out, and the destructor has to cut the connection.
    connect(qApp, &QApplication::focusChanged, this, &ConferenceTab::focusChanged);

    // The typed texts reach the form as they are typed.
    for (TCompletingComboBox* c : {CompletingComboBoxKlasa, CompletingComboBoxWychowawca, CComboBoxPrzerwalNaukeUczenPowod})
        connect(c, &QComboBox::editTextChanged, this, [this] {
            // The form is brought up to date first, then the warning and the button follow from
            // it. The signal also comes when code changes the text, unless that code blocks it, as
            // showForm does.
            readControls();
            ConferenceFieldChange();
        });
    connect(EditPrzerwalNaukeUczen, &QLineEdit::textChanged, this, [this] {
        readControls();
        ConferenceFieldChange();
    });
    for (TMaskEdit* e : {MaskEditDataStanKlasy1, MaskEditDataStanKlasyDziewczat1, MaskEditDataStanKlasyChlopcow1,
                         MaskEditDataStanKlasyIndyNaucz1, MaskEditDataStanKlasy2, MaskEditDataStanKlasyDziewczat2,
                         MaskEditDataStanKlasyChlopcow2, MaskEditDataStanKlasyIndyNaucz2, meSredniaFrekwencja})
        connect(e, &QLineEdit::textChanged, this, &ConferenceTab::readControls);
    // What the user types (not what the tab shows) asks for a save.
    for (TCompletingComboBox* c : {CompletingComboBoxKlasa, CompletingComboBoxWychowawca, CComboBoxPrzerwalNaukeUczenPowod}) {
        // textEdited comes from the keyboard alone, and choosing an entry of the list reports
        // itself as activated, so both are needed to catch what the user does to a box.
        connect(c->lineEdit(), &QLineEdit::textEdited, this, &ConferenceTab::formEdited);
        connect(c, &QComboBox::activated, this, &ConferenceTab::formEdited);
    }
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             EditPrzerwalNaukeUczen, MaskEditDataStanKlasy1, MaskEditDataStanKlasyDziewczat1,
             MaskEditDataStanKlasyChlopcow1, MaskEditDataStanKlasyIndyNaucz1, MaskEditDataStanKlasy2,
             MaskEditDataStanKlasyDziewczat2, MaskEditDataStanKlasyChlopcow2, MaskEditDataStanKlasyIndyNaucz2,
             meSredniaFrekwencja})
        connect(e, &QLineEdit::textEdited, this, &ConferenceTab::formEdited);
    // A count typed on the second date: the other one follows, to the pupils on the sheet.
    const std::pair<TMaskEdit*, TMaskEdit*> pairs[] = {{MaskEditDataStanKlasyDziewczat2, MaskEditDataStanKlasyChlopcow2},
                                                       {MaskEditDataStanKlasyChlopcow2, MaskEditDataStanKlasyDziewczat2}};
    // Setting the other count from code emits textChanged but not textEdited, so the two fields
    // cannot keep answering each other.
    for (const auto& [typed, other] : pairs)
        connect(typed, &QLineEdit::textEdited, this, [this, typed = typed, other = other] {
            const QString rest = ComplementCount(typed->maskedText(), GuessedCounts(m_summary));
            // A null text means there is nothing to derive and the other field stays. An equal
            // text is not set again.
            if (!rest.isNull() && other->maskedText() != rest) other->setCountText(rest);
            readControls();
        });

    // A click on a row, also on the selected one, or a move of the selection.
    for (CellGrid* g : m_grids) {
        // Both signals lead to the same slot, which is harmless to run twice because it only works
        // out the state of the buttons from the selected row.
        connect(g, &CellGrid::cellClicked, this, &ConferenceTab::UpdateListButtons);
        connect(g, &QAbstractItemView::clicked, this, &ConferenceTab::UpdateListButtons);
    }
    for (CellGrid* g : {StringGridKtoPrzerwalNaukePowod, sbUczenZachowanieWzorowe, sbUczenZachowanieNieodpowiednie,
                        sbUczenZachowanieNaganne})
        connect(g, &CellGrid::keyDown, this, [this, g](int key, Qt::KeyboardModifiers) { listTableKeyDown(g, key); });

    // One slot for both date buttons; it finds out by sender() which of them was pressed.
    connect(ButtonDataStanKlasy1, &QPushButton::clicked, this, &ConferenceTab::ButtonDataStanKlasyClick);
    connect(ButtonDataStanKlasy2, &QPushButton::clicked, this, &ConferenceTab::ButtonDataStanKlasyClick);
    connect(ButtonKtoPrzerwalNaukePowodD, &QPushButton::clicked, this, &ConferenceTab::ButtonKtoPrzerwalNaukePowodDClick);
    connect(ButtonKtoPrzerwalNaukePowodP, &QPushButton::clicked, this, &ConferenceTab::ButtonKtoPrzerwalNaukePowodPClick);
    connect(ButtonKtoPrzerwalNaukePowodU, &QPushButton::clicked, this, &ConferenceTab::ButtonKtoPrzerwalNaukePowodUClick);
    connect(ButtonUzasadnienieOcenyNiedostatecznej, &QPushButton::clicked, this,
            &ConferenceTab::ButtonUzasadnienieOcenyNiedostatecznejClick);
    connect(ButtonUzasadnienieOcenyNiedostatecznejU, &QPushButton::clicked, this,
            &ConferenceTab::ButtonUzasadnienieOcenyNiedostatecznejUClick);
    for (QPushButton* b : {ButtonZachowanieUzasadnienieWzorowe, ButtonZachowanieUzasadnienieNieodpowiednie,
                           ButtonZachowanieUzasadnienieNaganne})
        connect(b, &QPushButton::clicked, this, &ConferenceTab::ButtonZachowanieUzasadnienieClick);
    connect(ButtonSredniaKlasySzczegolowa, &QPushButton::clicked, this, &ConferenceTab::ButtonSredniaKlasySzczegolowaClick);
    // The tab does none of the exports itself. These buttons are passed on as signals of the tab
    // for its owner to act on.
    connect(BitBtnEksportujHML, &QPushButton::clicked, this, &ConferenceTab::exportHtmlRequested);
    connect(BitBtnEksportujDoPlikuTekstowego, &QPushButton::clicked, this, &ConferenceTab::exportTextRequested);
    connect(BitBtnEksportujDoMSExcel, &QPushButton::clicked, this, &ConferenceTab::exportSpreadsheetRequested);
    connect(BitBtnDrukowanieKarteczek, &QPushButton::clicked, this, &ConferenceTab::printCardsRequested);

    // Nothing is typed or selected yet. ConferenceFieldChange switches on the first of these,
    // UpdateListButtons the others. The three justification buttons start enabled, which is why
    // their handler checks the row itself.
    for (QPushButton* b : {ButtonKtoPrzerwalNaukePowodD, ButtonKtoPrzerwalNaukePowodP, ButtonKtoPrzerwalNaukePowodU,
                           ButtonUzasadnienieOcenyNiedostatecznejU})
        b->setEnabled(false);
}

// ---- The form and the controls ---------------------------------------------------

void ConferenceTab::readControls() {
    if (!m_built) return; // the form is the truth until its controls are made
    ConferenceForm& f = m_form;
    f.CompletingComboBoxKlasa = CompletingComboBoxKlasa->currentText();
    f.CompletingComboBoxWychowawca = CompletingComboBoxWychowawca->currentText();
    f.MaskEditDataStanKlasy1 = MaskEditDataStanKlasy1->maskedText();
    f.MaskEditDataStanKlasyDziewczat1 = MaskEditDataStanKlasyDziewczat1->maskedText();
    f.MaskEditDataStanKlasyChlopcow1 = MaskEditDataStanKlasyChlopcow1->maskedText();
    f.MaskEditDataStanKlasyIndyNaucz1 = MaskEditDataStanKlasyIndyNaucz1->maskedText();
    f.MaskEditDataStanKlasy2 = MaskEditDataStanKlasy2->maskedText();
    f.MaskEditDataStanKlasyIndyNaucz2 = MaskEditDataStanKlasyIndyNaucz2->maskedText();
    // The two counts of the second date are not copied as they stand. They are handed over
    // together with the counts guessed from the sheet, and showSecondDateCounts goes the opposite
    // way through SecondDateCounts. The tables need no reading, since the grids work on m_form
    // directly.
    SetSecondDateCounts(f, MaskEditDataStanKlasyDziewczat2->maskedText(), MaskEditDataStanKlasyChlopcow2->maskedText(),
                        GuessedCounts(m_summary));
    f.EditPrzerwalNaukeUczen = EditPrzerwalNaukeUczen->text();
    f.CComboBoxPrzerwalNaukeUczenPowod = CComboBoxPrzerwalNaukeUczenPowod->currentText();
    f.meSredniaFrekwencja = meSredniaFrekwencja->maskedText();
}

// Copies m_form into the controls with their signals blocked. Without the blocking the first field
// set would run readControls, and the old texts of the fields not yet shown would overwrite their
// new values in m_form. The counts of the second date are left to showSecondDateCounts.
void ConferenceTab::showForm() {
    const ConferenceForm& f = m_form;
    const std::pair<TCompletingComboBox*, const QString*> combos[] = {
        {CompletingComboBoxKlasa, &f.CompletingComboBoxKlasa},
        {CompletingComboBoxWychowawca, &f.CompletingComboBoxWychowawca},
        {CComboBoxPrzerwalNaukeUczenPowod, &f.CComboBoxPrzerwalNaukeUczenPowod},
    };
    for (const auto& [box, text] : combos) {
        const QSignalBlocker block(box);
        // A box that already shows the text is left alone, which keeps its cursor where it is.
        if (box->currentText() != *text) box->setEditText(*text);
    }
    {
        const QSignalBlocker block(EditPrzerwalNaukeUczen);
        EditPrzerwalNaukeUczen->setText(f.EditPrzerwalNaukeUczen);
    }
    const std::pair<TMaskEdit*, const QString*> masked[] = {
        {MaskEditDataStanKlasy1, &f.MaskEditDataStanKlasy1},
        {MaskEditDataStanKlasyDziewczat1, &f.MaskEditDataStanKlasyDziewczat1},
        {MaskEditDataStanKlasyChlopcow1, &f.MaskEditDataStanKlasyChlopcow1},
        {MaskEditDataStanKlasyIndyNaucz1, &f.MaskEditDataStanKlasyIndyNaucz1},
        {MaskEditDataStanKlasy2, &f.MaskEditDataStanKlasy2},
        {MaskEditDataStanKlasyIndyNaucz2, &f.MaskEditDataStanKlasyIndyNaucz2},
        {meSredniaFrekwencja, &f.meSredniaFrekwencja},
    };
    for (const auto& [edit, text] : masked) {
        const QSignalBlocker block(edit);
        edit->setMaskedText(*text);
    }
}

// No signals are blocked here because the computed fields are connected to no handler. The counts
// of the second date need their own method, as they can be either typed or computed.
void ConferenceTab::showSummary() {
    const ClassificationSummary& s = m_summary;
    showSecondDateCounts();
    const std::pair<QLineEdit*, const QString*> fields[] = {
        {EditOS_bez_ocen_ndst, &s.EditOS_bez_ocen_ndst},
        {EditOS_Zwolnionych, &s.EditOS_Zwolnionych},
        {EditOS_z1i2ocen_ndst, &s.EditOS_z1i2ocen_ndst},
        {EditOS_z_3_i_wiecej_ocen_ndst, &s.EditOS_z_3_i_wiecej_ocen_ndst},
        {EditOS_Nieklasyfikowanych, &s.EditOS_Nieklasyfikowanych},
        {MaskEditIloscUczniowKlasyfikowanych, &s.MaskEditIloscUczniowKlasyfikowanych},
        {MaskEditIloscUczniowNiesklasyfikowanych, &s.MaskEditIloscUczniowNiesklasyfikowanych},
        {meSredniaKlasy, &s.meSredniaKlasy},
        {meSredniaKlasyBezNKL, &s.meSredniaKlasyBezNKL},
        {meZachowanieWzor, &s.meZachowanieWzor},
        {meZachowanieBDB, &s.meZachowanieBDB},
        {meZachowanieDB, &s.meZachowanieDB},
        {meZachowaniePoprawne, &s.meZachowaniePoprawne},
        {meZachowanieNieodpow, &s.meZachowanieNieodpow},
        {meZachowanieNaganne, &s.meZachowanieNaganne},
    };
    for (const auto& [edit, text] : fields) SetComputedField(edit, *text);
}

void ConferenceTab::showSecondDateCounts() {
    const SexCounts shown = SecondDateCounts(m_form, m_summary);
    const std::pair<TMaskEdit*, const QString*> fields[] = {{MaskEditDataStanKlasyDziewczat2, &shown.girls},
                                                            {MaskEditDataStanKlasyChlopcow2, &shown.boys}};
    for (const auto& [edit, text] : fields) {
        // An unchanged field is skipped so that setting its text does not disturb the cursor or
        // the selection of someone working in it.
        if (edit->maskedText() == Trim(*text)) continue;
        const QSignalBlocker block(edit);
        edit->setCountText(*text);
    }
}

// Makes every grid take over the contents and the selection of its table. It has to follow a
// change made to the tables directly.
void ConferenceTab::syncGrids() {
    for (CellGrid* g : m_grids) g->sync();
}

// ---- Refresh -------------------------------------------------------------------

void ConferenceTab::RefreshConferenceForm(const GradeSheet& sheet, const QString& conferencePath, bool quietFiles) {
    // Starts from the values now in the controls, since the checks and comparisons below use them,
    // and ends with the file's values shown. A correction in progress is given up, as the row it
    // points to may not survive the reading.
    EnsureForm();
    readControls();
    endLeaverCorrection();
    // What a save could not write is kept for the same file only.
    m_file.setPath(conferencePath);
    // When the last save failed, the content held in memory is newer than the file. It then
    // replaces the file as the source below, and the shortcut for an unchanged refresh is ruled
    // out.
    const bool keepHeld = !m_file.unsaved().isEmpty();
    m_exitPending = false;
    // The refused-candidate check sees the tutor of the previous refresh or typing.
    CheckRefusedCandidate(m_form.CompletingComboBoxWychowawca);
    for (QPushButton* b : {ButtonKtoPrzerwalNaukePowodD, ButtonKtoPrzerwalNaukePowodU, ButtonKtoPrzerwalNaukePowodP})
        b->setEnabled(false);
    // The same sheet, options, form and day over the file as the last clean
    // refresh left it: that refresh would be repeated to the byte.
    RefreshInputs inputs{sheetDigest(sheet), m_file.path(), m_options, QByteArray(), m_form, TodayDateText()};
    // Turning the form into bytes is put off until there is an earlier refresh to compare with.
    if (!keepHeld && m_lastRefresh) inputs.form = ConferenceFileBytes(m_form);
    // All inputs must be equal and the file must still hold the same bytes. Then computing,
    // reading and writing are skipped and only the selection, the colours, the accepted dates and
    // the focus are put in order.
    if (!keepHeld && m_lastRefresh && *m_lastRefresh == inputs && m_file.holds(inputs.form)) {
        ButtonUzasadnienieOcenyNiedostatecznejU->setEnabled(false);
        setListsToTop();
        syncGrids();
        highlight->HighlightActiveField();
        m_acceptedDates = DatesOf(m_form);
        finishRefresh();
        return;
    }
    // Forgotten before anything changes, so a refresh that ends with a warning or a failed save
    // leaves no earlier state to match. It is set again only at the very end.
    m_lastRefresh.reset();
    loadDictionaries();

    // A summary from PrepareSummary serves only for the same sheet contents and the same options.
    // It is moved out, and the reset below discards what is left, so each prepared summary is used
    // once at most.
    if (m_prepared && m_prepared->sheet == inputs.sheet && m_prepared->options == m_options)
        m_summary = std::move(m_prepared->summary);
    else
        m_summary = ComputeClassificationSummary(sheet, m_options);
    m_prepared.reset();
    ButtonZachowanieUzasadnienieNieodpowiednie->setText(Trim(ButtonZachowanieUzasadnienieWzorowe->text()));
    ButtonZachowanieUzasadnienieNaganne->setText(Trim(ButtonZachowanieUzasadnienieWzorowe->text()));
    ButtonUzasadnienieOcenyNiedostatecznejU->setEnabled(false);

    // The keys and counts come from the new summary, so it has to be complete before the form is
    // read.
    const ComputedKeys keys = ComputedKeysOf(m_summary);
    const QString& girls2 = m_summary.MaskEditDataStanKlasyDziewczat2;
    const QString& boys2 = m_summary.MaskEditDataStanKlasyChlopcow2;
    const QString& path = m_file.path();
    RefreshResult r = keepHeld ? ReadHeldConferenceFormForRefresh(m_form, m_file.unsaved(), path, keys, girls2, boys2)
                               : ReadConferenceFormForRefresh(m_form, path, keys, girls2, boys2);
    // The state of the file is remembered only when the file was really read. With held content it
    // was not, and the knowledge about the file stays as it was.
    if (!keepHeld) m_file.remember(r.load);
    // The form just read is written back at once. A quiet refresh passes Never, so no question
    // about overwriting comes up; otherwise the user is asked unless the file was already kept.
    const FormWrite written = writeForm(quietFiles ? AskOverwrite::Never : AskOverwrite::UnlessKept);
    r.save = written.result;
    setListsToTop();

    ShowHintMarker(Label51, r.notices.defaultDateHint);
    {
        // Filled with the tab's repaints held back: it is painted once, filled.
        // A tab just shown and not yet painted is painted whole all the same.
        const bool shown = isVisible() && updatesEnabled() && !m_unpainted;
        if (shown) setUpdatesEnabled(false);
        showForm();
        showSummary();
        syncGrids();
        if (shown) setUpdatesEnabled(true);
    }

    // What leaving a field does, on the values just read.
    highlight->HighlightActiveField();
    if (!r.load.ok && !quietFiles) {
        warnOfUnreadFile(r.load);
        // The refused save that follows is this same failure: not shown again.
        m_lastSaveWarning = failureKey(r.save);
    }
    // Answering a warning moves the focus between fields, which would start ConferenceFieldExit in
    // the middle of the loop. The flag makes that call return.
    m_inExit = true;
    showWarnings(r.warnings);
    // Taken after the questions, because answering No puts an earlier date back.
    m_acceptedDates = DatesOf(m_form);
    m_inExit = false;
    if (r.load.ok && !quietFiles) reportSave(r.save, written.declined);
    // Shown only when the new encoding is really on disk, as the text says the file has been saved
    // in it.
    if (r.load.readUtf8 && r.save.ok && !quietFiles)
        ShowMessageBox(MessageInformation, QString(),
                       QStringLiteral("Plik formularza konferencji:\n%1\n\nbył zapisany w kodowaniu UTF-8. Program odczytał "
                                      "go w tym kodowaniu i zapisał w kodowaniu Windows-1250, w którym zapisuje każdy "
                                      "formularz.")
                           .arg(r.load.path));

    // Nothing to tell and everything written: the next refresh may find all as it is now.
    readControls();
    inputs.form = ConferenceFileBytes(m_form);
    inputs.typed = m_form;
    // One warning, one refused overwrite or one change of encoding is enough to make the next
    // refresh run in full, so nothing the user should see again is skipped.
    if (!keepHeld && r.load.ok && !r.load.readUtf8 && r.warnings.isEmpty() && r.save.ok && !written.declined &&
        m_file.holds(inputs.form))
        m_lastRefresh = inputs;
    finishRefresh();
}

// Computes the summary ahead of a refresh without touching the controls or m_summary, so it can
// run before the form is built. Repeating it for the same contents and options costs only the
// digest.
void ConferenceTab::PrepareSummary(const GradeSheet& sheet) {
    QByteArray digest = sheetDigest(sheet);
    if (m_prepared && m_prepared->sheet == digest && m_prepared->options == m_options) return;
    m_prepared = PreparedSummary{std::move(digest), m_options, ComputeClassificationSummary(sheet, m_options)};
}

QByteArray ConferenceTab::sheetDigest(const GradeSheet& sheet) {
    // The history and the revision together tell whether the sheet has changed since the last
    // digest. An empty digest means that none has been worked out yet.
    if (!m_digest.isEmpty() && sheet.history() == m_digestHistory && sheet.revision() == m_digestRevision) return m_digest;
    // The counts and every cell's length and text in one run of bytes, hashed
    // once (a cryptographic hash of them, cell by cell, was the most of a
    // refresh of 2,000 pupils).
    const int counts[] = {sheet.ColCount(), sheet.RowCount(), sheet.fixedRows(), sheet.fixedCols()};
    // The first pass adds up the exact size, the second fills it, and both must count the same
    // things. With 8-byte lengths a cell of 4 characters takes 8 + 4 * 2 = 16 bytes, an empty cell
    // 8.
    qsizetype total = sizeof counts;
    for (int r = 0; r < sheet.RowCount(); ++r)
        for (int c = 0; c < sheet.ColCount(); ++c)
            total += qsizetype(sizeof(qsizetype)) + sheet.cellView(c, r).size() * qsizetype(sizeof(QChar));
    QByteArray run(total, Qt::Uninitialized);
    char* at = run.data();
    auto put = [&at](const void* from, size_t size) {
        // An empty cell may have a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (size) std::memcpy(at, from, size);
        at += size;
    };
    put(counts, sizeof counts);
    for (int r = 0; r < sheet.RowCount(); ++r) {
        for (int c = 0; c < sheet.ColCount(); ++c) {
            const QStringView text = sheet.cellView(c, r);
            const qsizetype size = text.size();
            // The length goes before the text to keep cell borders apart: "ab" next to "c" and "a"
            // next to "bc" would otherwise give the same run of bytes.
            put(&size, sizeof size);
            put(text.data(), size_t(size) * sizeof(QChar));
        }
    }
    m_digestHistory = sheet.history();
    m_digestRevision = sheet.revision();
    m_digest = BytesDigest(run.constData(), run.size());
    return m_digest;
}

// Sets the selection in the tables alone. The grids show it after the syncGrids that both paths of
// the refresh run later.
void ConferenceTab::setListsToTop() {
    for (CellTable* t : {&m_form.StringGridKtoPrzerwalNaukePowod, &m_form.StringGridUzasadnienieOcenyNiedostatecznej,
                         &m_form.sbUczenZachowanieWzorowe, &m_form.sbUczenZachowanieNieodpowiednie,
                         &m_form.sbUczenZachowanieNaganne})
        t->setCurrent(1, 1);
    for (const QString& name : ClassificationSummary::ListTableNames()) m_summary.table(name)->setCurrent(1, 1);
}

// The last step of both paths of a refresh: buttons first, then the focus.
void ConferenceTab::finishRefresh() {
    UpdateListButtons();
    ConferenceFieldChange();
    // The tab itself holds the focus when its controls were made at its showing.
    QWidget* focus = QApplication::focusWidget();
    // The focus is taken only if nothing has it, the tab itself has it, or it lies outside the
    // tab. A field of the form that is being used keeps it.
    if (isVisible() && (!focus || focus == this || !isAncestorOf(focus)))
        CompletingComboBoxKlasa->setFocus(Qt::OtherFocusReason);
}

// The three boxes' lists from the options' dictionaries, their texts emptied.
void ConferenceTab::loadDictionaries() {
    // Whoever calls this has to show the form afterwards, or the three boxes stay empty while
    // m_form still holds their texts.
    LoadDictionary(CompletingComboBoxKlasa, m_options.SLO_Klasa, true);
    LoadDictionary(CompletingComboBoxWychowawca, m_options.SLO_Nauczyciel, true);
    LoadDictionary(CComboBoxPrzerwalNaukeUczenPowod, m_options.SLO_PowodPrzerwaniaNauki, true);
}

void ConferenceTab::ResetTypedFields() {
    // Before the controls exist only the data can be reset. The tutor is copied first because the
    // warning is checked against the name from before the reset, and the hint waits for
    // EnsureForm.
    if (!m_built) {
        m_pendingTutorCheck = m_form.CompletingComboBoxWychowawca;
        m_pendingDateHint = ::ResetTypedFields(m_form).defaultDateHint;
        return;
    }
    // The typed texts are taken first, so that the check sees the tutor shown on the screen at
    // this moment. Only then does the function of the same name outside the class empty the form.
    readControls();
    CheckRefusedCandidate(m_form.CompletingComboBoxWychowawca);
    const ResetNotices n = ::ResetTypedFields(m_form);
    loadDictionaries();
    ShowHintMarker(Label51, n.defaultDateHint);
    showForm();
}


// The marker itself is the same "(?)" each time; the text goes into its tooltip. Setting the
// background to be filled makes the label's own palette show.
void ConferenceTab::ShowHintMarker(QLabel* l, const QString& text) {
    QFont f(QStringLiteral("Small Fonts"));
    f.setPointSize(7);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kTeal);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    l->setText(QStringLiteral("(?)"));
    l->setToolTip(HintMarkerText(text));
    l->setVisible(true);
}

void ConferenceTab::CheckRefusedCandidate(const QString& tutor) {
    // Hidden before anything else, so both early returns leave no warning of a previous tutor
    // behind.
    Label37->hide();
    if (IsBlankText(tutor)) return;
    QFont f = Label37->font();
    f.setPointSize(9);
    f.setBold(true);
    Label37->setFont(f);
    QPalette p = Label37->palette();
    p.setColor(QPalette::WindowText, kRed);
    Label37->setPalette(p);
    const QString caption = ::CheckRefusedCandidate(tutor);
    if (caption.isEmpty()) return;
    Label37->setText(caption);
    Label37->show();
}

// ---- Leaving a field -----------------------------------------------------------

QWidget* ConferenceTab::watchedControlOf(QWidget* w) const {
    // Climbs from the widget that has the focus to the control it belongs to, for instance from
    // the line edit inside a box to the box. The result is null for a widget outside the tab, for
    // an unwatched one and for a null argument.
    for (; w && w != this; w = w->parentWidget())
        if (m_exitControls.contains(w)) return w;
    return nullptr;
}

// Asks the window, not the application, for its focus widget, so the answer holds while another
// window is active. If no watched control is found the widget itself is returned, which lets
// callers compare it with any control.
QWidget* ConferenceTab::focusedControl() const {
    QWidget* focus = window()->focusWidget();
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (m_exitControls.contains(w)) return w;
    return focus;
}

void ConferenceTab::focusChanged(QWidget* old, QWidget* now) {
    // The highlight repaints its fields when the focus moves, so the silver of the locked list has
    // to be put back each time.
    if (correctingLeaver()) paintLeaverTable();
    QWidget* left = watchedControlOf(old);
    // A move inside one control, such as from a box to its own line edit, is not an exit.
    if (!left || watchedControlOf(now) == left) return;
    // The focus moving to another window (a message box, a dialog) or the
    // window losing the focus leaves no field.
    if (now ? now->window() != window() : QApplication::activeWindow() != window()) return;
    // Hidden first by the change of the tab, then left: LeaveForm runs the exit.
    if (!isVisible()) {
        m_exitPending = true;
        return;
    }
    ConferenceFieldExit();
}

// Runs the checks and the save for a field that has been left. It returns at once when the checks
// are already running, since their warnings set the focus themselves.
void ConferenceTab::ConferenceFieldExit() {
    EnsureForm();
    if (m_inExit) return;
    checkFields();
    if (isVisible()) saveWarned();
}

void ConferenceTab::LeaveForm() {
    EnsureForm();
    // A field counts as left if its exit was put off when the tab was hidden, or if the window
    // still remembers it as its focus. Otherwise the checks are skipped and only the save is done.
    const bool fieldLeft = m_exitPending || watchedControlOf(window()->focusWidget());
    m_exitPending = false;
    if (m_inExit) return;
    if (fieldLeft) checkFields();
    saveWarned();
}

// Reads the controls, checks the values, writes the corrected ones back and shows the warnings,
// all under m_inExit. It saves nothing itself; both callers do that afterwards, so the file gets
// the values after the user's answers.
void ConferenceTab::checkFields() {
    m_inExit = true;
    highlight->HighlightActiveField();
    if (correctingLeaver()) paintLeaverTable();
    readControls();
    // The accepted dates are passed so that a date that has been accepted once need not be
    // questioned at every exit.
    const QList<FormWarning> warnings = CheckConferenceFields(m_form, m_summary.MaskEditDataStanKlasyDziewczat2,
                                                              m_summary.MaskEditDataStanKlasyChlopcow2, &m_acceptedDates);
    // The normalised attendance and a refused date go back into their fields.
    for (const auto& [edit, text] : {std::pair<TMaskEdit*, const QString*>{meSredniaFrekwencja, &m_form.meSredniaFrekwencja},
                                     {MaskEditDataStanKlasy1, &m_form.MaskEditDataStanKlasy1},
                                     {MaskEditDataStanKlasy2, &m_form.MaskEditDataStanKlasy2}}) {
        // A date that already shows the right text is not set again. The attendance is written
        // back each time.
        if (edit != meSredniaFrekwencja && edit->maskedText() == FittedFieldText(FieldMask::Date, *text)) continue;
        const QSignalBlocker block(edit);
        edit->setMaskedText(*text);
    }
    showSecondDateCounts();
    showWarnings(warnings);
    // Must follow the warnings: a No restores the previous date, and it is that one which counts
    // as accepted.
    m_acceptedDates = DatesOf(m_form);
    m_inExit = false;
}

// Shows the warnings one after another and sends the focus to the field of each. With several, the
// last field focused keeps it. Callers set m_inExit first, because each of these focus moves would
// otherwise count as leaving a field.
void ConferenceTab::showWarnings(const QList<FormWarning>& warnings) {
    for (const FormWarning& w : warnings) {
        if (w.question) {
            // Yes keeps the value; No puts the previous one back, for the field to be typed again.
            if (AskYesNo(QString(), w.text)) continue;
            // The field is found by its object name. With its signals blocked the form does not
            // hear of the change, so readControls follows explicitly.
            if (auto* edit = findChild<TMaskEdit*>(w.focusField)) {
                const QSignalBlocker block(edit);
                edit->setMaskedText(w.undoText);
            }
            readControls();
        } else {
            ShowMessageBox(MessageWarning, QString(), w.text);
        }
        // A hidden field would take the keyboard away from the tab shown.
        if (!isVisible()) continue;
        if (auto* field = findChild<QWidget*>(w.focusField)) {
            field->setFocus(Qt::OtherFocusReason);
            // Sent back to a value: what is typed replaces it.
            if (auto* edit = qobject_cast<TMaskEdit*>(field)) edit->selectAll();
        }
    }
}

// Works by where the focus is, so filling a field from code while the focus is elsewhere changes
// neither the warning nor the button.
void ConferenceTab::ConferenceFieldChange() {
    EnsureForm();
    QWidget* focus = focusedControl();
    if (focus == CompletingComboBoxWychowawca) CheckRefusedCandidate(CompletingComboBoxWychowawca->currentText());
    // The list is disabled while an entry is being corrected. Testing it keeps "Dodaj" off during
    // that time, although the same two fields are being typed in.
    if ((focus == EditPrzerwalNaukeUczen || focus == CComboBoxPrzerwalNaukeUczenPowod) &&
        StringGridKtoPrzerwalNaukePowod->isEnabled())
        ButtonKtoPrzerwalNaukePowodD->setEnabled(!IsBlankText(EditPrzerwalNaukeUczen->text()) &&
                                                 !IsBlankText(CComboBoxPrzerwalNaukeUczenPowod->currentText()));
}

// ---- Saving -------------------------------------------------------------------

FileResult ConferenceTab::SaveConferenceForm() {
    // Works before the controls are built as well: readControls then returns at once and m_form is
    // saved as it is. The result goes to the caller and no failure is shown here.
    readControls();
    return writeForm(AskOverwrite::Always).result;
}

// All saves of this tab pass through here. The question is handed over as a function, and the ask
// argument governs whether it may be put. A refusal comes back as declined, apart from the result
// of the writing.
ConferenceTab::FormWrite ConferenceTab::writeForm(AskOverwrite ask) {
    return m_file.write(m_form, ask, [](const QString& path) {
        return AskWarningYesNo(QString(), QStringLiteral("Plik:\n%1\n\nzmienił się od ostatniego odczytu lub zapisu "
                                                         "(zapisał go inny program lub inne okno).\n\n"
                                                         "Czy zastąpić go formularzem rady klasyfikacyjnej z tego okna?")
                                              .arg(path));
    });
}

// The entry for outside callers; it returns true only when the form has been written.
bool ConferenceTab::SaveFormWarned() {
    EnsureForm();
    return saveWarned();
}

void ConferenceTab::SaveAll() {
    // The sheet is saved before the form. Without a sheet document only the form is saved, and the
    // outcome of the form's save is not passed on.
    if (m_sheetDocument) m_sheetDocument->saveTold();
    saveWarned();
}

bool ConferenceTab::saveWarned() {
    readControls();
    const FormWrite w = writeForm(AskOverwrite::UnlessKept);
    return reportSave(w.result, w.declined);
}

// Combines the path, the error and a hash of the form's bytes. The same disk error after another
// word has been typed gives a different key, so the warning appears again for the new content.
QString ConferenceTab::failureKey(const FileResult& r) const {
    return r.path + QLatin1Char('\n') + r.error + QLatin1Char('\n') + QString::number(qHash(ConferenceFileBytes(m_form)));
}

bool ConferenceTab::reportSave(const FileResult& r, bool declined) {
    if (r.ok) {
        // A successful save clears the key, so the same failure is reported again if it comes back
        // later.
        m_lastSaveWarning.clear();
        return true;
    }
    if (declined) return false; // the user kept the file: no failure to warn of
    // The same failure of the same content is shown once.
    const QString failure = failureKey(r);
    if (failure != m_lastSaveWarning) {
        // Stored before the message box opens, so a save started while the box is up does not show
        // it a second time.
        m_lastSaveWarning = failure;
        ShowMessageBox(MessageWarning, QString(),
                       QStringLiteral("Nie można zapisać formularza rady klasyfikacyjnej do pliku:\n%1\n\n%2\n\n"
                                      "Wpisane dane pozostają w programie; zapis zostanie powtórzony przy następnej okazji.")
                           .arg(r.path, r.error));
    }
    return false;
}

// Used by a refresh that is not quiet, and shown before any of the form's own warnings.
void ConferenceTab::warnOfUnreadFile(const FileResult& load) {
    ShowMessageBox(MessageWarning, QString(),
                   QStringLiteral("Nie można odczytać formularza rady klasyfikacyjnej z pliku:\n%1\n\n%2\n\n"
                                  "Formularz pokazuje wartości domyślne, a plik nie zostanie zastąpiony, "
                                  "dopóki nie da się go odczytać.")
                       .arg(load.path, load.error));
}

// ---- The lists -----------------------------------------------------------------

void ConferenceTab::UpdateListButtons() {
    // Sets the buttons of the list that has the focus, from its selected row. The buttons of the
    // other lists keep their state, since a list that merely lost the focus still has its
    // selection.
    EnsureForm();
    QWidget* focus = focusedControl();
    if (focus == StringGridKtoPrzerwalNaukePowod) {
        const CellTable& t = m_form.StringGridKtoPrzerwalNaukePowod;
        const bool complete = LeaverRowComplete(t, t.Row());
        ButtonKtoPrzerwalNaukePowodP->setEnabled(complete);
        ButtonKtoPrzerwalNaukePowodU->setEnabled(complete);
    } else if (focus == StringGridUzasadnienieOcenyNiedostatecznej) {
        const CellTable& t = m_form.StringGridUzasadnienieOcenyNiedostatecznej;
        ButtonUzasadnienieOcenyNiedostatecznejU->setEnabled(HasTeacherAndRemarks(t, t.Row()));
    } else {
        const std::pair<CellGrid*, QPushButton*> behaviour[] = {
            {sbUczenZachowanieWzorowe, ButtonZachowanieUzasadnienieWzorowe},
            {sbUczenZachowanieNieodpowiednie, ButtonZachowanieUzasadnienieNieodpowiednie},
            {sbUczenZachowanieNaganne, ButtonZachowanieUzasadnienieNaganne},
        };
        for (const auto& [grid, b] : behaviour)
            if (focus == grid) b->setEnabled(HasStudentName(*grid->table(), grid->table()->Row()));
    }
}

void ConferenceTab::listTableKeyDown(CellGrid* grid, int key) {
    // Delete does nothing in the list of leavers; a row there is removed by its button, after a
    // question. In the three behaviour lists it empties the justification and leaves the pupil.
    if (key != Qt::Key_Delete || grid == StringGridKtoPrzerwalNaukePowod) return;
    CellTable* t = grid->table();
    ClearBehaviourJustification(*t, t->Row());
    grid->sync();
}

// Adds the typed pupil and reason to the list, then saves in any case. With either of them blank
// the list is left alone.
void ConferenceTab::ButtonKtoPrzerwalNaukePowodDClick() {
    EnsureForm();
    const QString name = EditPrzerwalNaukeUczen->text();
    const QString reason = CComboBoxPrzerwalNaukeUczenPowod->currentText();
    if (!IsBlankText(name) && !IsBlankText(reason)) {
        CellTable& t = m_form.StringGridKtoPrzerwalNaukePowod;
        const LeaverResult r = ::AddLeaver(t, name, reason, m_options.GRAM_NazwiskoImionaDL);
        if (!r.warning.isEmpty()) {
            ShowMessageBox(MessageWarning, QString(), r.warning);
        } else {
            // The list is sorted after the addition, so the new row can be anywhere; the selection
            // follows it there.
            if (r.row > 0) t.setRow(r.row);
            StringGridKtoPrzerwalNaukePowod->sync();
            EditPrzerwalNaukeUczen->clear();
            CComboBoxPrzerwalNaukeUczenPowod->setEditText(QString());
        }
        // After a refusal the typed texts are still in place, so only the name has to be changed.
        // After a success both fields are empty for the next pupil.
        EditPrzerwalNaukeUczen->setFocus(Qt::OtherFocusReason);
    }
    SaveAll();
}

// One button with two meanings. The first click locks the list and puts the selected row into the
// fields; the second, now under the caption "Zmień", writes them back. m_correctRow holds the row
// in between.
void ConferenceTab::ButtonKtoPrzerwalNaukePowodPClick() {
    EnsureForm();
    CellTable& t = m_form.StringGridKtoPrzerwalNaukePowod;
    if (!correctingLeaver()) {
        const int row = t.Row();
        if (LeaverRowComplete(t, row)) {
            // Set before paintLeaverTable, which depends on it to choose the colour.
            m_correctRow = row;
            ButtonKtoPrzerwalNaukePowodD->setEnabled(false);
            ButtonKtoPrzerwalNaukePowodP->setEnabled(true);
            ButtonKtoPrzerwalNaukePowodP->setText(QStringLiteral("Zmień"));
            // Locks the selection and, through the test in ConferenceFieldChange, keeps "Dodaj"
            // off. It must come before the texts are set below, because setting them runs that
            // handler.
            StringGridKtoPrzerwalNaukePowod->setEnabled(false);
            paintLeaverTable();
            ButtonKtoPrzerwalNaukePowodU->setEnabled(false);
            EditPrzerwalNaukeUczen->setText(t.trimmedCell(FormColumn::Name, row));
            CComboBoxPrzerwalNaukeUczenPowod->setEditText(t.trimmedCell(FormColumn::Reason, row));
            EditPrzerwalNaukeUczen->setFocus(Qt::OtherFocusReason);
        }
    } else {
        // Copied first, because endLeaverCorrection sets the member back to -1.
        const int row = m_correctRow;
        endLeaverCorrection();
        ButtonKtoPrzerwalNaukePowodD->setEnabled(true);
        ButtonKtoPrzerwalNaukePowodU->setEnabled(true);
        const LeaverResult r = ::CorrectLeaver(t, row, EditPrzerwalNaukeUczen->text(),
                                               CComboBoxPrzerwalNaukeUczenPowod->currentText(), m_options.GRAM_NazwiskoImionaDL);
        if (!r.warning.isEmpty()) {
            ShowMessageBox(MessageWarning, QString(), r.warning);
            EditPrzerwalNaukeUczen->setFocus(Qt::OtherFocusReason);
        } else {
            StringGridKtoPrzerwalNaukePowod->sync();
            StringGridKtoPrzerwalNaukePowod->setFocus(Qt::OtherFocusReason);
        }
        // Both outcomes end the correction and empty the fields. The row's own text is still in
        // the table after a refusal.
        EditPrzerwalNaukeUczen->clear();
        CComboBoxPrzerwalNaukeUczenPowod->setEditText(QString());
    }
    SaveAll();
}

void ConferenceTab::endLeaverCorrection() {
    // Cleared first, so that the repaint at the end no longer takes the list for locked. A refresh
    // calls this without any correction running, which only restores the resting state.
    m_correctRow = -1;
    ButtonKtoPrzerwalNaukePowodP->setEnabled(false);
    ButtonKtoPrzerwalNaukePowodP->setText(QStringLiteral("Popraw"));
    StringGridKtoPrzerwalNaukePowod->setEnabled(true);
    paintLeaverTable();
}

void ConferenceTab::paintLeaverTable() {
    // Silver while an entry is corrected; the highlight gives it the window
    // colour again afterwards, and repaints it at every change of the focus.
    if (correctingLeaver())
        paintBase(StringGridKtoPrzerwalNaukePowod, kSilver);
    else
        highlight->HighlightActiveField();
}

void ConferenceTab::ButtonKtoPrzerwalNaukePowodUClick() {
    EnsureForm();
    CellTable& t = m_form.StringGridKtoPrzerwalNaukePowod;
    const int row = t.Row();
    // The conditions are tested from left to right, so the question appears only for a complete
    // row. The row is tested again here because the button may still be enabled from an earlier
    // selection.
    if (!t.isCellBlank(0, row) && LeaverRowComplete(t, row) && AskYesNo(QString(), RemoveLeaverQuestion())) {
        ::RemoveLeaver(t, row);
        StringGridKtoPrzerwalNaukePowod->sync();
    }
    // Off until a click in the list or a move of the selection switches it on again for a complete
    // row.
    ButtonKtoPrzerwalNaukePowodU->setEnabled(false);
    StringGridKtoPrzerwalNaukePowod->setFocus(Qt::OtherFocusReason);
    SaveAll();
}

void ConferenceTab::ButtonUzasadnienieOcenyNiedostatecznejClick() {
    EnsureForm();
    CellTable& t = m_form.StringGridUzasadnienieOcenyNiedostatecznej;
    const int row = t.Row();
    TfrmUwagiUczacego* d = frmUwagiUczacego();
    // The dialog is kept between uses, so the previous teacher and remarks are cleared before this
    // row's values go in. A row lacking either of them starts with an empty dialog.
    d->ccbNauczyciel->setEditText(QString());
    d->setRemarks({});
    const TeacherRemarks start = TeacherRemarksOf(t, row);
    if (!start.memo.isEmpty()) {
        d->ccbNauczyciel->setEditText(start.teacher);
        d->setRemarks(start.memo);
    }
    d->exec();
    if (d->Accepted) {
        // The row number was taken before the dialog opened, so the remarks go to the row it was
        // opened for.
        SetTeacherRemarks(t, row, d->ccbNauczyciel->currentText(), d->remarks());
        StringGridUzasadnienieOcenyNiedostatecznej->sync();
        StringGridUzasadnienieOcenyNiedostatecznej->setFocus(Qt::OtherFocusReason);
    }
    SaveAll();
}

void ConferenceTab::ButtonUzasadnienieOcenyNiedostatecznejUClick() {
    EnsureForm();
    CellTable& t = m_form.StringGridUzasadnienieOcenyNiedostatecznej;
    const int row = t.Row();
    // The row is tested before the question is asked. Whatever the answer, the focus returns to
    // the list and the form is saved.
    if (HasTeacherAndRemarks(t, row) && AskYesNo(QString(), RemoveTeacherRemarksQuestion)) {
        ClearTeacherRemarks(t, row);
        StringGridUzasadnienieOcenyNiedostatecznej->sync();
    }
    StringGridUzasadnienieOcenyNiedostatecznej->setFocus(Qt::OtherFocusReason);
    SaveAll();
}

void ConferenceTab::ButtonZachowanieUzasadnienieClick() {
    EnsureForm();
    // The sender has to be one of the three buttons; a call from anywhere else matches nothing and
    // does nothing.
    QObject* s = sender();
    if (s == ButtonZachowanieUzasadnienieWzorowe)
        EditBehaviourJustification(sbUczenZachowanieWzorowe, BehaviourMode::Exemplary);
    else if (s == ButtonZachowanieUzasadnienieNieodpowiednie)
        EditBehaviourJustification(sbUczenZachowanieNieodpowiednie, BehaviourMode::Unsatisfactory);
    else if (s == ButtonZachowanieUzasadnienieNaganne)
        EditBehaviourJustification(sbUczenZachowanieNaganne, BehaviourMode::Reprehensible);
}

// Serves all three behaviour lists, taking the table from the grid. The mode tells the shared
// dialog which grade is being justified and has to be set before it opens.
void ConferenceTab::EditBehaviourJustification(CellGrid* grid, int mode) {
    CellTable& t = *grid->table();
    const int row = t.Row();
    // Needed because the buttons start enabled, so a click can come with an empty row selected.
    // Then only the focus moves and the form is saved.
    if (HasStudentName(t, row)) {
        TfrmUwagiZachowanie* d = frmUwagiZachowanie();
        d->setRemarks(BehaviourJustificationOf(t, row));
        d->Mode = mode;
        d->exec();
        if (d->Accepted) {
            SetBehaviourJustification(t, row, d->remarks());
            grid->sync();
        }
    }
    grid->setFocus(Qt::OtherFocusReason);
    SaveAll();
}

// ---- The other buttons -----------------------------------------------------------

void ConferenceTab::ButtonDataStanKlasyClick() {
    EnsureForm();
    // The hint is set for both buttons, although it describes the default of the first date.
    ShowHintMarker(Label51, QStringLiteral("Domyślną datą jest ") + SchoolYearStart(true));
    // The date a button gives is taken as it is.
    if (sender() == ButtonDataStanKlasy1) {
        // The signals are not blocked here, so the new date reaches m_form through readControls
        // before the save below.
        MaskEditDataStanKlasy1->setMaskedText(SchoolYearStart(false));
        // Read back from the field, so the accepted date has the same shape that checkFields will
        // later compare. The date from the button is thus not questioned when the field is left.
        m_acceptedDates.first = MaskEditDataStanKlasy1->maskedText();
    } else if (sender() == ButtonDataStanKlasy2) {
        MaskEditDataStanKlasy2->setMaskedText(TodayDateText());
        m_acceptedDates.second = MaskEditDataStanKlasy2->maskedText();
    }
    SaveAll();
}

void ConferenceTab::ButtonSredniaKlasySzczegolowaClick() {
    EnsureForm();
    // Saved before the signal, so whoever answers it finds the current data already written where
    // the save succeeded.
    SaveAll();
    emit detailedStatisticsRequested();
}
