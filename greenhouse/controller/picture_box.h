// A picture box that holds line, shape and label controls, as the greenhouse
// window's drawings are made of: every control has its place in twips inside
// the box, a visibility and a place in the box's stacking order, and the box
// paints them from the back to the front. Labels carry tooltips and take
// clicks; a press anywhere else is reported with its position in twips.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

namespace talvo::greenhouse {

class PictureBox;

// One control of a picture box. Every property changes through its setter,
// which repaints the box when the value really changes: a control never shows
// a stale state waiting for some later update().
class BoxItem {
public:
    virtual ~BoxItem() = default;
    bool visible() const { return visible_; }
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void setVisible(bool v);
    void bringToFront();
    void sendToBack();
    PictureBox *box() const { return box_; }

protected:
    friend class PictureBox;
    virtual void paint(class QPainter &p) const = 0;
    void changed();
    // Gives `field` the value and repaints when it differs.
    template <typename T, typename U> void assign(T &field, const U &value)
    {
        if (field == value)
            return;
        field = value;
        changed();
    }
    PictureBox *box_ = nullptr;

private:
    bool visible_ = true;
};

// A line control: (X1, Y1)-(X2, Y2) in twips, width in pixels.
class LineItem : public BoxItem {
public:
    float X1() const { return x1_; }
    float Y1() const { return y1_; }
    float X2() const { return x2_; }
    float Y2() const { return y2_; }
    void set(float x1, float y1, float x2, float y2);
    QColor color() const { return color_; }
    void setColor(const QColor &c) { assign(color_, c); }
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int w) { assign(borderWidth_, w); }
    Qt::PenStyle style() const { return style_; }
    void setStyle(Qt::PenStyle s) { assign(style_, s); }

protected:
    void paint(QPainter &p) const override;

private:
    float x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    QColor color_ = Qt::black;
    int borderWidth_ = 1;
    Qt::PenStyle style_ = Qt::SolidLine;
};

// A rectangle or oval shape control.
class ShapeItem : public BoxItem {
public:
    enum Kind { Rectangle, Oval };
    Kind kind() const { return kind_; }
    void setKind(Kind k) { assign(kind_, k); }
    float left() const { return left_; }
    float top() const { return top_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void setLeft(float v) { assign(left_, v); }
    void setTop(float v) { assign(top_, v); }
    void setWidth(float v) { assign(width_, v); }
    void setHeight(float v) { assign(height_, v); }
    bool filled() const { return filled_; }
    void setFilled(bool on) { assign(filled_, on); }
    QColor fillColor() const { return fillColor_; }
    void setFillColor(const QColor &c) { assign(fillColor_, c); }
    bool bordered() const { return bordered_; }
    void setBordered(bool on) { assign(bordered_, on); }
    QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor &c) { assign(borderColor_, c); }
    int borderWidth() const { return borderWidth_; }
    void setBorderWidth(int w) { assign(borderWidth_, w); }

protected:
    void paint(QPainter &p) const override;

private:
    Kind kind_ = Rectangle;
    float left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool filled_ = false;
    QColor fillColor_ = Qt::black;
    bool bordered_ = true;
    QColor borderColor_ = Qt::black;
    int borderWidth_ = 1;
};

// A label control. With autoSize its width and height follow its caption.
class LabelItem : public BoxItem {
public:
    QString caption() const { return caption_; }
    void setCaption(const QString &text);
    float left() const { return left_; }
    float top() const { return top_; }
    void setLeft(float v) { assign(left_, v); }
    void setTop(float v) { assign(top_, v); }
    float width() const { return width_; }
    float height() const { return height_; }
    void setSize(float w, float h);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    QFont font() const { return font_; }
    void setFont(const QFont &f);
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor &c) { assign(foreColor_, c); }
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor &c) { assign(backColor_, c); }
    bool opaque() const { return opaque_; }
    void setOpaque(bool on) { assign(opaque_, on); }
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment a) { assign(alignment_, a); }
    // Shown on hover, never painted: setting it needs no repaint.
    QString toolTip() const { return toolTip_; }
    void setToolTip(const QString &text) { toolTip_ = text; }
    bool contains(float x, float y) const;
    // Its place in the box's pixels.
    QRect pixelRect() const;

protected:
    void paint(QPainter &p) const override;

private:
    void fit();
    QString caption_;
    float left_ = 0, top_ = 0;
    float width_ = 0, height_ = 0;
    bool autoSize_ = false;
    QFont font_;
    QColor foreColor_ = Qt::black;
    QColor backColor_ = Qt::white;
    bool opaque_ = true;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    QString toolTip_;
    // Sizes already measured in font medida_ (charts recaption the same few
    // labels with the same few captions at every recompute).
    struct tamano_medido {
        QString caption;
        float width, height;
    };
    QFont medida_;
    std::vector<tamano_medido> medidos_;
};

class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);
    ~PictureBox() override;

    // New controls go on top of those already in the box.
    LineItem *addLine(float x1, float y1, float x2, float y2, QColor color = Qt::black, int width = 1,
                      Qt::PenStyle style = Qt::SolidLine, bool visible = true);
    ShapeItem *addShape(ShapeItem::Kind kind, float left, float top, float width, float height);
    LabelItem *addLabel(const QString &caption, float left, float top, float width, float height, const QFont &font,
                        bool autoSize = false);

    // The stacking order, back to front.
    int stackIndex(const BoxItem *item) const;
    void bringToFront(BoxItem *item);
    void sendToBack(BoxItem *item);

    QColor backColor() const { return back_; }
    void setBackColor(const QColor &c);
    bool bordered() const { return bordered_; }
    void setBordered(bool on);

    // Places and sizes the box in twips inside its parent.
    void placeTwips(float left, float top, float width, float height);

    // Renders the box and its child widgets into an image (also offscreen).
    QImage render() const;

    // The box's labels, back to front, shown or hidden.
    std::vector<const LabelItem *> labels() const;

signals:
    void mousePressed(Qt::MouseButton button, float xTwips, float yTwips);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class BoxItem;
    LabelItem *labelAt(float x, float y) const;
    std::vector<std::unique_ptr<BoxItem>> items_; // back to front
    QColor back_ = Qt::white;
    bool bordered_ = true;
};

} // namespace talvo::greenhouse
