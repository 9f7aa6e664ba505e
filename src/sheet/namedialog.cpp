/*
 * Builds the frame that concrete name dialogs derive from: panel, title strip and a row of three
 * buttons. The constructor makes the panel, which addButtons needs as parent, and prepareShowing
 * resets font, size, layout and flag before a showing. Of the buttons only "Anuluj" is connected
 * here.
 */
#include "sheet/namedialog.h"

#include "sheet/gradeentry.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kButtonWidth = 100;
constexpr int kButtonGap = 6;
} // namespace

TNameDialog::TNameDialog(GradeSheet* sheet, QWidget* parent, const QString& objectName, const QString& caption,
                         QSize size)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_sheet(sheet), m_size(size) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    setFixedSize(size);

    // The panel belongs to the dialog and the strip and buttons to the panel, so Qt deletes them
    // together.
    PanelForm = new QFrame(this);
    PanelForm->setObjectName(QStringLiteral("PanelForm"));
    PanelForm->setFrameShape(QFrame::Panel);
    PanelForm->setFrameShadow(QFrame::Sunken);
    PanelForm->setGeometry(0, 0, size.width(), size.height());

    Panel1 = new QLabel(PanelForm);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without this the label would not paint the silver Window colour set below.
    Panel1->setAutoFillBackground(true);
    QPalette silver = Panel1->palette();
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    Panel1->setPalette(silver);
}

void TNameDialog::addButtons(int okLeft, int top, int height, const QString& dodajToolTip) {
    BitBtnDodaj = new QPushButton(QStringLiteral("Dodaj"), PanelForm);
    BitBtnDodaj->setObjectName(QStringLiteral("BitBtnDodaj"));
    BitBtnDodaj->setToolTip(dodajToolTip);
    // With okLeft 120 the buttons start at 14, 120 and 226; an okLeft below 106 would push this
    // one past the left edge.
    BitBtnDodaj->setGeometry(okLeft - kButtonWidth - kButtonGap, top, kButtonWidth, height);
    BitBtnOK = new QPushButton(QStringLiteral("OK"), PanelForm);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnOK->setDefault(true);
    BitBtnOK->setGeometry(okLeft, top, kButtonWidth, height);
    BitBtnAnuluj = new QPushButton(QStringLiteral("Anuluj"), PanelForm);
    BitBtnAnuluj->setObjectName(QStringLiteral("BitBtnAnuluj"));
    BitBtnAnuluj->setGeometry(okLeft + kButtonWidth + kButtonGap, top, kButtonWidth, height);
    connect(BitBtnAnuluj, &QPushButton::clicked, this, &QDialog::reject);
}

void TNameDialog::prepareShowing() {
    QFont f = font();
    f.setPointSize(13);
    setFont(f);
    setFixedSize(m_size);
    // The dialog object can be shown again, so a success from the previous showing must not count.
    Accepted = false;
    PanelForm->setGeometry(0, 0, width(), height());
    // Uses the panel's new width, so the panel is sized first: 400 gives a strip of 392 with 4 on
    // either side.
    Panel1->setGeometry(4, 4, PanelForm->width() - 8, 26);
}

// Values above 3 pass unchanged; the adding functions treat them as adding.
int TNameDialog::editMode() const { return EditMode < 1 ? int(EditAdd) : EditMode; }
