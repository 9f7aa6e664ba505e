#pragma once
// A group box that keeps a copy of what the style painted for it: Fusion
// stretches a tinted pixmap over the whole box, slow for a large box, and a
// dialog that is opened again shows the same boxes. The copy is the box's
// pixels as painted on the screen, before its children, taken when the whole
// box (but what opaque children cover) was painted on its parent's plain
// background; it is drawn again while the box would look the same and the
// same children cover what it lacks.
#include <QGroupBox>
#include <QImage>
#include <QRegion>
#include <QStyleOptionGroupBox>

class TKeptGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TKeptGroupBox(const QString& title, QWidget* parent = nullptr);
    // How often the style painted the box (the copies drawn do not count).
    int styleDraws() const { return m_styleDraws; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Copy {
        QStyleOptionGroupBox option;
        QFont font;
        QImage image;
        QRegion unseen; // under opaque children when the copy was taken
    };
    // Whether the box stands on a plain colour of its parent's: what the copy
    // holds under the frame.
    bool onPlainBackground(const QStyleOptionGroupBox& option) const;
    // Where the box's visible children, or theirs, paint every pixel of their own.
    QRegion opaqueChildren() const;
    static QRegion opaqueWithin(const QWidget* parent);
    // The last two looks: a dialog is first painted inactive, then active.
    Copy m_copies[2];
    int m_styleDraws = 0;
};
