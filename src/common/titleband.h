#pragma once
// The white band at the top of a dialog: a bold title line, a hint line under
// it and the style's icon at the right, in black on white.
#include <QMargins>
#include <QString>
#include <QStyle>

class QFrame;
class QHBoxLayout;
class QLabel;

struct TitleBandNames {
    const char* panel;
    const char* title;
    const char* hint;
    const char* image;
};

struct TitleBand {
    QFrame* panel = nullptr;
    QLabel* title = nullptr;
    QLabel* hint = nullptr;
    QLabel* image = nullptr;
};

// Paints panel white with black text and gives it its three labels (children
// of it, named as names says): the bold title, the hint and the icon at
// iconSize pixels square. Without a layout: a dialog that places them itself
// does so, the others take TitleBandRow.
TitleBand MakeTitleBand(QFrame* panel, const TitleBandNames& names, const QString& title, const QString& hint,
                        QStyle::StandardPixmap icon, int iconSize);

// The band's usual row: the title over the hint, lineSpacing apart, taking the
// width, then the icon; within margins. -1 stands for the style's spacing or
// margin, as in QLayout.
QHBoxLayout* TitleBandRow(const TitleBand& band, const QMargins& margins, int lineSpacing);
