// A picture box that holds line, shape and label controls, as the greenhouse
// window's drawings are made of: every control has its place in twips inside
// the box, a visibility and a place in the box's stacking order, and the box
// paints them from the back to the front. Labels carry tooltips and take
// clicks; a press anywhere else is reported with its position in twips.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class PictureBox;

// One control of a picture box.
class BoxItem {
public:
    virtual ~BoxItem() = default;
    bool visible = true;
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
    PictureBox *box_ = nullptr;
};

// A line control: (X1, Y1)-(X2, Y2) in twips, width in pixels.
class LineItem : public BoxItem {
public:
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    QColor color = Qt::black;
    int borderWidth = 1;
    Qt::PenStyle style = Qt::SolidLine;
    void set(float x1, float y1, float x2, float y2);

protected:
    void paint(QPainter &p) const override;
};

// A rectangle or oval shape control.
class ShapeItem : public BoxItem {
public:
    enum Kind { Rectangle, Oval };
    Kind kind = Rectangle;
    float left = 0, top = 0, width = 0, height = 0;
    bool filled = false;
    QColor fillColor = Qt::black;
    bool bordered = true;
    QColor borderColor = Qt::black;
    int borderWidth = 1;

protected:
    void paint(QPainter &p) const override;
};

// A label control. With autoSize its width and height follow its caption.
class LabelItem : public BoxItem {
public:
    QString caption() const { return caption_; }
    void setCaption(const QString &text);
    float left = 0, top = 0;
    float width() const { return width_; }
    float height() const { return height_; }
    void setSize(float w, float h);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    QFont font;
    void setFont(const QFont &f);
    QColor foreColor = Qt::black;
    QColor backColor = Qt::white;
    bool opaque = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    QString toolTip;
    bool contains(float x, float y) const;

protected:
    void paint(QPainter &p) const override;

private:
    void fit();
    QString caption_;
    float width_ = 0, height_ = 0;
    bool autoSize_ = false;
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
    LineItem *addLine(float x1, float y1, float x2, float y2, QColor color = Qt::black,
                      int width = 1, Qt::PenStyle style = Qt::SolidLine, bool visible = true);
    ShapeItem *addShape(ShapeItem::Kind kind, float left, float top, float width, float height);
    LabelItem *addLabel(const QString &caption, float left, float top, float width, float height,
                        const QFont &font, bool autoSize = false);

    // The stacking order, back to front.
    int stackIndex(const BoxItem *item) const;
    void bringToFront(BoxItem *item);
    void sendToBack(BoxItem *item);

    QColor backColor() const { return back_; }
    void setBackColor(const QColor &c);
    bool bordered = true;

    // Places and sizes the box in twips inside its parent.
    void placeTwips(float left, float top, float width, float height);

    // Renders the box and its child widgets into an image (also offscreen).
    QImage render() const;

signals:
    void mousePressed(Qt::MouseButton button, float xTwips, float yTwips);
    void labelClicked(LabelItem *label);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    bool event(QEvent *e) override;

private:
    friend class BoxItem;
    LabelItem *labelAt(float x, float y) const;
    std::vector<std::unique_ptr<BoxItem>> items_; // back to front
    QColor back_ = Qt::white;
};

