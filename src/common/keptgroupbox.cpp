#include "common/keptgroupbox.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QStylePainter>

#include <utility>

namespace {
// Everything of the option the style paints from, but the place.
bool sameLook(const QStyleOptionGroupBox& a, const QStyleOptionGroupBox& b) {
    return a.rect.size() == b.rect.size() && a.state == b.state && a.direction == b.direction &&
           a.palette == b.palette && a.palette.currentColorGroup() == b.palette.currentColorGroup() &&
           a.text == b.text && a.textAlignment == b.textAlignment && a.textColor == b.textColor &&
           a.features == b.features && a.lineWidth == b.lineWidth && a.midLineWidth == b.midLineWidth &&
           a.subControls == b.subControls && a.activeSubControls == b.activeSubControls;
}
} // namespace

TKeptGroupBox::TKeptGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

bool TKeptGroupBox::onPlainBackground(const QStyleOptionGroupBox& option) const {
    const QWidget* parent = parentWidget();
    if (!parent || autoFillBackground()) return false;
    const QBrush under = option.palette.brush(QPalette::Window);
    return under.style() == Qt::SolidPattern && under.isOpaque() &&
           parent->palette().brush(option.palette.currentColorGroup(), parent->backgroundRole()) == under;
}

QRegion TKeptGroupBox::opaqueChildren() const { return opaqueWithin(this); }

QRegion TKeptGroupBox::opaqueWithin(const QWidget* parent) {
    // As Qt finds them: a child that paints every pixel counts whole, any
    // other with its own such children, each within its parent.
    QRegion covered;
    for (const QObject* o : parent->children()) {
        if (!o->isWidgetType()) continue;
        const auto* w = static_cast<const QWidget*>(o);
        if (w->isWindow() || !w->isVisible() || !w->mask().isEmpty()) continue;
        const bool opaque = w->testAttribute(Qt::WA_OpaquePaintEvent) ||
                            (w->autoFillBackground() && w->palette().brush(w->backgroundRole()).isOpaque());
        covered += (opaque ? QRegion(w->rect()) : opaqueWithin(w)).translated(w->pos());
    }
    return covered & parent->rect();
}

void TKeptGroupBox::paintEvent(QPaintEvent* event) {
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QStylePainter painter(this); // as QGroupBox paints: smooth pixmap scaling
    const qreal ratio = devicePixelRatio();
    const bool plain = onPlainBackground(option);
    auto fits = [&](const Copy& c) {
        return plain && !c.image.isNull() && c.image.devicePixelRatio() == ratio && c.font == painter.font() &&
               sameLook(c.option, option) && (c.unseen - opaqueChildren()).isEmpty();
    };
    if (!fits(m_copies[0])) std::swap(m_copies[0], m_copies[1]); // the older copy gives way
    if (fits(m_copies[0])) {
        painter.drawImage(QPoint(0, 0), m_copies[0].image);
        return;
    }
    ++m_styleDraws;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);

    // The copy is taken from the device, where the box was just painted and
    // nothing of its children is painted yet: all of it but what opaque
    // children cover, which Qt leaves out of the box's paint.
    const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    const QRegion unseen = QRegion(rect()) - event->region();
    if (!plain || !device || device->devType() != QInternal::Image || !(unseen - opaqueChildren()).isEmpty()) return;
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio || toDevice.m22() != ratio) return;
    const QRect onDevice = toDevice.mapRect(QRectF(rect())).toAlignedRect();
    const auto* image = static_cast<const QImage*>(device);
    if (!image->rect().contains(onDevice) || onDevice.size() != size() * ratio) return;
    Copy& c = m_copies[0];
    c.option = option;
    c.font = painter.font();
    c.unseen = unseen;
    c.image = image->copy(onDevice);
    c.image.setDevicePixelRatio(ratio);
}
