/*
 * Implements the picture box's controls and their painting. Each control keeps its geometry in
 * twips and turns it into pixels only while painting, through kPx. Setters go through changed(),
 * which repaints the owning box only once the control belongs to one. The box owns its controls in
 * a vector ordered back to front: adding appends, restacking moves an entry to one end, painting
 * walks forward and hit-testing walks backward, so the topmost visible label wins.
 */
#include "picture_box.h"

#include "app/basics/numeric.h"
#include "app/windows/widgets.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace talvo::greenhouse {

namespace {
// Pixels per twip: a twip coordinate times this is the pixel coordinate given to QPainter.
constexpr double kPx = 1.0 / talvo::kTwipsPerPixel;
}

void BoxItem::setVisible(bool v)
{
    assign(visible_, v);
}

void BoxItem::bringToFront()
{
    // A control with no box yet makes this a no-op.
    if (box_)
        box_->bringToFront(this);
}

void BoxItem::sendToBack()
{
    if (box_)
        box_->sendToBack(this);
}

void BoxItem::changed()
{
    if (box_)
        box_->update();
}

void LineItem::set(float x1, float y1, float x2, float y2)
{
    // Identical coordinates return early, so no repaint is requested.
    if (x1_ == x1 && y1_ == y1 && x2_ == x2 && y2_ == y2)
        return;
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    changed();
}

void LineItem::paint(QPainter &p) const
{
    QPen pen(color_);
    pen.setWidthF(borderWidth_);
    // Lines wider than one pixel are drawn solid with round caps; the dash style only applies to
    // one-pixel lines.
    pen.setStyle(borderWidth_ > 1 ? Qt::SolidLine : style_);
    pen.setCapStyle(borderWidth_ > 1 ? Qt::RoundCap : Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x1_ * kPx, y1_ * kPx), QPointF(x2_ * kPx, y2_ * kPx));
}

void ShapeItem::paint(QPainter &p) const
{
    if (bordered_) {
        QPen pen(borderColor_);
        pen.setWidthF(borderWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.setBrush(filled_ ? QBrush(fillColor_) : Qt::NoBrush);
    // The outline is drawn inside the shape's rectangle, as the toolkit does.
    const double inset = bordered_ ? borderWidth_ / 2.0 : 0.0;
    // With borderWidth 3 the inset is 1.5, so each side moves in 1.5 pixels and the 3-pixel
    // stroke, centred on the edge, stays within the shape's bounds.
    const QRectF r(left_ * kPx + inset, top_ * kPx + inset, width_ * kPx - 2 * inset, height_ * kPx - 2 * inset);
    if (kind_ == Oval)
        p.drawEllipse(r);
    else
        p.drawRect(r);
}

void LabelItem::setCaption(const QString &text)
{
    // The size is refitted before the repaint, so the new caption is painted at its new size.
    caption_ = text;
    fit();
    changed();
}

void LabelItem::setSize(float w, float h)
{
    // Overwrites the size even with autoSize on; the next caption, font or autoSize change refits
    // it.
    width_ = w;
    height_ = h;
    changed();
}

void LabelItem::setAutoSize(bool on)
{
    autoSize_ = on;
    fit();
    changed();
}

void LabelItem::setFont(const QFont &f)
{
    font_ = f;
    fit();
    changed();
}

void LabelItem::fit()
{
    if (!autoSize_)
        return;
    // Cached sizes were measured in the old font, so any font difference discards them all.
    if (!(font_ == medida_)) {
        medida_ = font_;
        medidos_.clear();
    }
    // A caption already measured in this font reuses its size without measuring again.
    for (const tamano_medido &t : medidos_)
        if (t.caption == caption_) {
            width_ = t.width;
            height_ = t.height;
            return;
        }
    const QFontMetricsF m(font_);
    // Advance and height are rounded up to whole pixels before converting to twips, so the label
    // is never narrower than its text.
    const double w = std::ceil(m.horizontalAdvance(caption_));
    const double h = std::ceil(m.height());
    width_ = float(talvo::pixelsToTwips(int(w)));
    height_ = float(talvo::pixelsToTwips(int(h)));
    // A few captions each; a label captioned with ever new texts keeps the
    // latest ones.
    if (medidos_.size() >= 8)
        medidos_.erase(medidos_.begin());
    medidos_.push_back({caption_, width_, height_});
}

bool LabelItem::contains(float x, float y) const
{
    // Half-open: a point on the right or bottom edge is outside, so two abutting labels never both
    // claim it.
    return x >= left_ && x < left_ + width_ && y >= top_ && y < top_ + height_;
}

void LabelItem::paint(QPainter &p) const
{
    const QRectF r(left_ * kPx, top_ * kPx, width_ * kPx, height_ * kPx);
    // A non-opaque label leaves what was painted beneath it visible.
    if (opaque_)
        p.fillRect(r, backColor_);
    p.setPen(foreColor_);
    p.setFont(font_);
    // A label sized to its caption holds it on one line: laid out for
    // wrapping, a caption can come out a fraction of a pixel wider than its
    // measured advance and lose its last word to a second line.
    p.drawText(r, int(alignment_) | (autoSize_ ? 0 : int(Qt::TextWordWrap)), caption_);
}

PictureBox::PictureBox(QWidget *parent) : QWidget(parent)
{
    // Only presses reach mousePressEvent; moves without a held button produce no events.
    setMouseTracking(false);
}

PictureBox::~PictureBox() = default;

LineItem *PictureBox::addLine(float x1, float y1, float x2, float y2, QColor color, int width, Qt::PenStyle style,
                              bool visible)
{
    auto l = std::make_unique<LineItem>();
    l->set(x1, y1, x2, y2);
    l->setColor(color);
    l->setBorderWidth(width);
    l->setStyle(style);
    l->setVisible(visible);
    // Properties were set before box_, so those setters requested no repaint; the single update()
    // below covers them.
    l->box_ = this;
    LineItem *raw = l.get();
    items_.push_back(std::move(l));
    update();
    return raw;
}

ShapeItem *PictureBox::addShape(ShapeItem::Kind kind, float left, float top, float width, float height)
{
    auto s = std::make_unique<ShapeItem>();
    s->setKind(kind);
    s->setLeft(left);
    s->setTop(top);
    s->setWidth(width);
    s->setHeight(height);
    s->box_ = this;
    ShapeItem *raw = s.get();
    items_.push_back(std::move(s));
    update();
    return raw;
}

LabelItem *PictureBox::addLabel(const QString &caption, float left, float top, float width, float height,
                                const QFont &font, bool autoSize)
{
    auto l = std::make_unique<LabelItem>();
    l->setLeft(left);
    l->setTop(top);
    l->setSize(width, height);
    l->setFont(font);
    l->box_ = this;
    // With autoSize on, the width and height passed in are replaced when setCaption fits the
    // caption, measured in the font set above.
    l->setAutoSize(autoSize);
    l->setCaption(caption);
    LabelItem *raw = l.get();
    items_.push_back(std::move(l));
    update();
    return raw;
}

int PictureBox::stackIndex(const BoxItem *item) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item)
            return int(i);
    // -1 marks a control not held by this box.
    return -1;
}

void PictureBox::bringToFront(BoxItem *item)
{
    const int i = stackIndex(item);
    // Controls of other boxes are ignored.
    if (i < 0)
        return;
    // The owning pointer is moved out before erasing, so the control survives and pointers
    // returned by the add methods stay valid.
    auto owned = std::move(items_[size_t(i)]);
    items_.erase(items_.begin() + i);
    items_.push_back(std::move(owned));
    update();
}

void PictureBox::sendToBack(BoxItem *item)
{
    const int i = stackIndex(item);
    if (i < 0)
        return;
    auto owned = std::move(items_[size_t(i)]);
    items_.erase(items_.begin() + i);
    items_.insert(items_.begin(), std::move(owned));
    update();
}

void PictureBox::setBackColor(const QColor &c)
{
    if (back_ == c)
        return;
    back_ = c;
    update();
}

void PictureBox::setBordered(bool on)
{
    if (bordered_ == on)
        return;
    bordered_ = on;
    update();
}

void PictureBox::placeTwips(float left, float top, float width, float height)
{
    talvo::placeTwips(this, left, top, width, height);
}

QImage PictureBox::render() const
{
    // QWidget::grab is non-const, hence the cast.
    return const_cast<PictureBox *>(this)->grab().toImage();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Background first, then controls back to front with antialiasing, then the frame on top.
    p.fillRect(rect(), back_);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const auto &item : items_)
        if (item->visible())
            item->paint(p);
    if (bordered_) {
        // The frame is drawn unantialiased and shrunk by one pixel so it falls on the last pixel
        // row and column instead of half outside.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

QRect LabelItem::pixelRect() const
{
    // toAlignedRect takes the smallest whole-pixel rectangle covering the fractional one.
    return QRectF(left_ * kPx, top_ * kPx, width_ * kPx, height_ * kPx).toAlignedRect();
}

std::vector<const LabelItem *> PictureBox::labels() const
{
    std::vector<const LabelItem *> out;
    for (const auto &item : items_)
        if (const auto *l = dynamic_cast<const LabelItem *>(item.get()))
            out.push_back(l);
    return out;
}

LabelItem *PictureBox::labelAt(float x, float y) const
{
    // Reverse order finds the topmost label first; hidden ones are skipped.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        auto *l = dynamic_cast<LabelItem *>(it->get());
        if (l && l->visible() && l->contains(x, y))
            return l;
    }
    return nullptr;
}

void PictureBox::mousePressEvent(QMouseEvent *e)
{
    // Positions are reported in twips so callers compare them with control coordinates directly.
    const float x = float(e->position().x() * talvo::kTwipsPerPixel);
    const float y = float(e->position().y() * talvo::kTwipsPerPixel);
    emit mousePressed(e->button(), x, y);
}

bool PictureBox::event(QEvent *e)
{
    if (e->type() == QEvent::ToolTip) {
        auto *h = static_cast<QHelpEvent *>(e);
        const LabelItem *l =
            labelAt(float(h->pos().x() * talvo::kTwipsPerPixel), float(h->pos().y() * talvo::kTwipsPerPixel));
        // With no label or an empty tip, any shown tooltip is hidden instead of lingering; the
        // event counts as handled either way.
        if (l && !l->toolTip().isEmpty())
            QToolTip::showText(h->globalPos(), l->toolTip(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

} // namespace talvo::greenhouse
