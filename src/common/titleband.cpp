/*
 * Builds the labels of a dialog's title band and, in a separate step, the layout that arranges
 * them. MakeTitleBand has to run first, since TitleBandRow places the labels it created.
 */
#include "common/titleband.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TitleBand MakeTitleBand(QFrame* panel, const TitleBandNames& names, const QString& title, const QString& hint,
                        QStyle::StandardPixmap icon, int iconSize) {
    panel->setObjectName(QLatin1String(names.panel));
    panel->setAutoFillBackground(true);
    // Starting from the panel's own palette changes just these two roles; the child labels inherit
    // the colours from the panel.
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);

    TitleBand band;
    band.panel = panel;
    band.title = new QLabel(title, panel);
    band.title->setObjectName(QLatin1String(names.title));
    QFont bold = band.title->font();
    bold.setBold(true);
    band.title->setFont(bold);
    band.hint = new QLabel(hint, panel);
    band.hint->setObjectName(QLatin1String(names.hint));
    band.image = new QLabel(panel);
    band.image->setObjectName(QLatin1String(names.image));
    band.image->setPixmap(panel->style()->standardIcon(icon).pixmap(iconSize, iconSize));
    return band;
}

// The returned row has no parent yet: the caller installs it on a widget or adds it to another
// layout, which then owns it.
QHBoxLayout* TitleBandRow(const TitleBand& band, const QMargins& margins, int lineSpacing) {
    auto* texts = new QVBoxLayout;
    texts->setSpacing(lineSpacing);
    texts->addWidget(band.title);
    texts->addWidget(band.hint);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margins);
    row->addLayout(texts, 1);
    row->addWidget(band.image);
    return row;
}
