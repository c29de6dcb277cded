// The controls inside a picture box repaint it when one of their properties
// changes, and only then: no caller has to remember an update() of its own.
// A label sized to its caption follows every caption and font it is given.
#include "greenhouse/controller/picture_box.h"

#include "app/pictures/fonts.h"

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <functional>

using namespace talvo::greenhouse;

namespace {

// Counts the paint events a widget receives and what they paint.
class PaintCounter : public QObject {
public:
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(e)->region();
        }
        return false;
    }
};

struct Items {
    LineItem *line;
    ShapeItem *shape;
    LabelItem *label;
};

} // namespace

using Change = std::function<void(const Items &)>;
Q_DECLARE_METATYPE(Change)

class TestPictureBox : public QObject {
    Q_OBJECT
private slots:
    void setterRepaints_data()
    {
        // Each change is made twice: the second time it sets the value the
        // control already has.
        QTest::addColumn<Change>("change");
        QTest::newRow("line place") << Change([](const Items &i) { i.line->set(10, 20, 300, 40); });
        QTest::newRow("line color") << Change([](const Items &i) { i.line->setColor(Qt::red); });
        QTest::newRow("line width") << Change([](const Items &i) { i.line->setBorderWidth(3); });
        QTest::newRow("line hidden") << Change([](const Items &i) { i.line->hide(); });
        QTest::newRow("shape fill") << Change([](const Items &i) { i.shape->setFilled(true); });
        QTest::newRow("shape place") << Change([](const Items &i) { i.shape->setLeft(500); });
        QTest::newRow("label place") << Change([](const Items &i) { i.label->setTop(900); });
        QTest::newRow("label fore color") << Change([](const Items &i) { i.label->setForeColor(Qt::blue); });
        QTest::newRow("label back color") << Change([](const Items &i) { i.label->setBackColor(Qt::green); });
    }

    void setterRepaints()
    {
        QFETCH(Change, change);
        PictureBox box;
        box.resize(200, 100);
        Items items{box.addLine(0, 0, 100, 100), box.addShape(ShapeItem::Rectangle, 0, 0, 300, 300),
                    box.addLabel(QStringLiteral("A"), 0, 0, 300, 200, QFont())};
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        PaintCounter counter;
        box.installEventFilter(&counter);
        QCoreApplication::processEvents();
        counter.paints = 0;

        change(items);
        QTRY_VERIFY(counter.paints > 0);

        // The same value again changes nothing and paints nothing.
        QCoreApplication::processEvents();
        counter.paints = 0;
        counter.painted = QRegion();
        change(items);
        // A repaint of one corner pixel asked for after the change: whatever
        // the change asked to repaint is painted with it or before it.
        const QRect corner(box.width() - 1, box.height() - 1, 1, 1);
        box.update(corner);
        QTRY_VERIFY(counter.paints > 0);
        QCOMPARE(counter.painted, QRegion(corner));
    }

    // A label sized to its caption takes the size of every new caption, of a
    // caption it had before, and of its captions in a new font.
    void labelSizeFollowsCaptionAndFont()
    {
        PictureBox box;
        const QFont small = talvo::designFont("MS Sans Serif", 8.25, false);
        QFont big = small;
        big.setPointSizeF(20);
        LabelItem *l = box.addLabel(QStringLiteral("0%"), 0, 0, 0, 0, small, true);
        auto sizeOf = [&](const QString &caption, const QFont &font) {
            LabelItem *fresh = box.addLabel(caption, 0, 0, 0, 0, font, true);
            return QSizeF(fresh->width(), fresh->height());
        };
        const QSizeF shortSmall(l->width(), l->height());
        l->setCaption(QStringLiteral("100%"));
        QCOMPARE(QSizeF(l->width(), l->height()), sizeOf(QStringLiteral("100%"), small));
        QVERIFY(l->width() > shortSmall.width());
        l->setCaption(QStringLiteral("0%"));
        QCOMPARE(QSizeF(l->width(), l->height()), shortSmall);
        l->setFont(big);
        l->setCaption(QStringLiteral("0%"));
        QCOMPARE(QSizeF(l->width(), l->height()), sizeOf(QStringLiteral("0%"), big));
        QVERIFY(l->width() > shortSmall.width());
    }
};

QTEST_MAIN(TestPictureBox)
#include "test_picture_box.moc"
