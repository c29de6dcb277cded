/*
 * Makes a group box cheaper to repaint by giving it a private proxy style with two shortcuts. The
 * style caches the sub-control rectangles it computes for the group box, and it skips drawing the
 * caption when the area being painted does not reach it. paintEvent hands the style the paint's
 * dirty region only while the base paint runs.
 */
#include "marco_grupo.h"

#include <QApplication>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <vector>

namespace talvo::traffic {

// The application's style, remembering the group box's rectangles and told
// which area the paint under way covers.
class MarcoGrupo::Estilo : public QProxyStyle {
public:
    // The proxy wraps a new instance of the application's current style, created by name, so this
    // box's tweaks do not touch the shared style object.
    Estilo() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    // Null outside paintEvent, so drawItemText then always draws.
    const QRegion *sucio = nullptr; // the area being painted, in the box's pixels

    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *o, SubControl sc,
                         const QWidget *w) const override
    {
        const auto *g = qstyleoption_cast<const QStyleOptionGroupBox *>(o);
        // Other controls, and options that are not group-box options, go straight to the base
        // style and are never cached.
        if (cc != CC_GroupBox || !g)
            return QProxyStyle::subControlRect(cc, o, sc, w);
        for (const Guardado &c : guardados_)
            if (c.sc == sc && c.rect == g->rect && c.text == g->text && c.fm == g->fontMetrics
                && c.features == g->features && c.subControls == g->subControls && c.alignment == g->textAlignment
                && c.lineWidth == g->lineWidth && c.midLineWidth == g->midLineWidth && c.direction == g->direction
                && c.state == g->state)
                return c.result;
        const QRect r = QProxyStyle::subControlRect(cc, o, sc, w);
        // The cache holds at most 16 entries; when full it is emptied at once rather than trimmed
        // one entry at a time.
        if (guardados_.size() >= 16)
            guardados_.clear();
        guardados_.push_back({sc, g->rect, g->text, g->fontMetrics, g->features, g->subControls, g->textAlignment,
                              g->lineWidth, g->midLineWidth, g->direction, g->state, r});
        return r;
    }

    void drawItemText(QPainter *p, const QRect &rect, int flags, const QPalette &pal, bool enabled, const QString &text,
                      QPalette::ColorRole role) const override
    {
        // Glyphs may reach a little beyond the caption's rectangle.
        if (sucio && !sucio->intersects(rect.adjusted(-8, -8, 8, 8)))
            return;
        QProxyStyle::drawItemText(p, rect, flags, pal, enabled, text, role);
    }

private:
    struct Guardado {
        SubControl sc;
        QRect rect;
        QString text;
        QFontMetrics fm;
        QStyleOptionFrame::FrameFeatures features;
        SubControls subControls;
        Qt::Alignment alignment;
        int lineWidth, midLineWidth;
        Qt::LayoutDirection direction;
        State state;
        QRect result;
    };
    mutable std::vector<Guardado> guardados_;
};

MarcoGrupo::MarcoGrupo(const QString &titulo, QWidget *padre) : QGroupBox(titulo, padre), estilo_(new Estilo)
{
    // Parented to the box so the style is destroyed with it.
    estilo_->setParent(this);
    setStyle(estilo_);
}

MarcoGrupo::~MarcoGrupo() = default;

void MarcoGrupo::paintEvent(QPaintEvent *e)
{
    // The region belongs to the event and is valid only during this call, so the pointer is
    // cleared right after the base paint.
    estilo_->sucio = &e->region();
    QGroupBox::paintEvent(e);
    estilo_->sucio = nullptr;
}

} // namespace talvo::traffic
