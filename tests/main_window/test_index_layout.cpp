// The index of contents and section pages laid out in twips, with labels
// measured by a fixed rule so that every position can be checked exactly.
#include "main_window/index_layout.h"
#include "main_window/keyboard.h"

#include <QTest>
#include <set>

using talvo::lesson_pages::PageArea;
using talvo::main_window::IndexLayout;

namespace {

QSizeF fixedMeasure(const QString &caption, int fontSize, bool bold)
{
    return QSizeF(caption.size() * fontSize * (bold ? 11 : 10), fontSize * 20);
}

// Titles whose section numbers give levels 0, 1 and 2 in turn.
QStringList titles()
{
    QStringList t;
    // Gives 151 titles, one for each page 0..150, whose level follows p % 3.
    for (int p = 0; p <= 150; ++p) {
        switch (p % 3) {
        case 0: t << QStringLiteral("7.- P%1").arg(p); break;
        case 1: t << QStringLiteral("7.1.- P%1").arg(p); break;
        default: t << QStringLiteral("7.1.2.- P%1").arg(p); break;
        }
    }
    return t;
}

int levelOfPage(int p)
{
    return p % 3; // as titles() writes them
}

// A page area paired with a layout that uses the fixed measure. Each build clears the area with
// limpia before composing, as the application must.
struct Laid {
    PageArea area;
    IndexLayout layout{fixedMeasure};
    void build(int pagina, int inicio, int cantidad, const QStringList &list = titles())
    {
        layout.limpia(area);
        // Section pages lay their index below a first text picture 600 twips high.
        area.texto1[1].top = 0;
        area.texto1[1].height = 600;
        layout.compone(area, pagina, inicio, cantidad, list);
    }
    // Returns the indices of the visible index lines, in ascending order.
    std::set<int> shown() const
    {
        std::set<int> s;
        for (int k = 0; k < PageArea::kIndexLines; ++k)
            if (area.indice[k].visible)
                s.insert(k);
        return s;
    }
};

// The page area is 705 pixels wide: 10575 twips.
const float kSw = 10575;
const float kSep = kSw / 60; // the base spacing

} // namespace

class TestIndexLayout : public QObject {
    Q_OBJECT
private slots:
    // The rows expect a level of (p - 3) / 2 rounded half to even, where p is the 1-based position
    // of the dash and 0 when there is none. For example, "10.- Tema" has p = 4, giving 0.5, which
    // rounds to 0. "2.10.- Sección" has p = 6, giving 1.5, which rounds to 2. No dash gives -1.5,
    // which rounds to -2.
    void level_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("level");
        QTest::newRow("dash 3rd") << "1.- Introducción" << 0;
        QTest::newRow("dash 5th") << "2.1.- Conjuntos" << 1;
        QTest::newRow("dash 7th") << "2.1.3.- Funciones" << 2;
        QTest::newRow("dash 4th: half to even") << "10.- Tema" << 0;
        QTest::newRow("dash 6th: two levels") << "2.10.- Sección" << 2;
        QTest::newRow("dash 8th") << "2.1.10.- Sección" << 2;
        QTest::newRow("no dash") << "Sin número" << -2;
        QTest::newRow("dash first") << "-x" << -1;
        QTest::newRow("dash 2nd") << "1-x" << 0;
    }
    void level()
    {
        QFETCH(QString, caption);
        QFETCH(int, level);
        QCOMPARE(IndexLayout::nivel(caption), level);
    }

    // Maps chosen page numbers to the layout kind kindOf must report. Any page not listed is left
    // untested.
    void kinds_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("kind");
        using K = IndexLayout::Kind;
        for (int p : {1, 4, 5, 7, 8, 64, 79, 138})
            QTest::addRow("A %d", p) << p << int(K::A);
        for (int p : {3, 34})
            QTest::addRow("B %d", p) << p << int(K::B);
        for (int p : {6, 86})
            QTest::addRow("C %d", p) << p << int(K::C);
        for (int p : {18, 26, 35, 45, 58, 67, 90, 97, 101, 107, 121, 129, 139, 144})
            QTest::addRow("D %d", p) << p << int(K::D);
        for (int p : {44, 95, 112, 126})
            QTest::addRow("E %d", p) << p << int(K::E);
        for (int p : {2, 14, 0, 19, 150})
            QTest::addRow("plain %d", p) << p << int(K::Plain);
    }
    void kinds()
    {
        QFETCH(int, page);
        QFETCH(int, kind);
        QCOMPARE(int(IndexLayout::kindOf(page)), kind);
    }

    void baseState()
    {
        Laid l;
        l.area.indice[5].caption = QStringLiteral("ancho título anterior");
        l.layout.limpia(l.area);
        QCOMPARE(l.area.separacion, double(kSep));
        QCOMPARE(l.area.indice[0].fontSize, 14);
        QCOMPARE(l.area.indice[0].top, kSep / 2);
        for (int k = 0; k < PageArea::kIndexLines; ++k) {
            QVERIFY(!l.area.indice[k].visible);
            QCOMPARE(l.area.indice[k].left, 2115.f); // a fifth of the width
            if (k > 0) {
                QCOMPARE(l.area.indice[k].fontSize, 12);
                QCOMPARE(l.area.indice[k].top, l.area.indice[k - 1].top + l.area.indice[k - 1].height);
            }
        }
    }

    // Contents page 1: line 0 (14 point, centred) six times lower, lines 1..5 below it.
    void kindA_contentsAndChapterPage()
    {
        Laid c;
        c.build(1, 8, 5);
        QCOMPARE(c.shown(), (std::set<int>{0, 1, 2, 3, 4, 5}));
        const auto &l0 = c.area.indice[0];
        QCOMPARE(l0.caption, titles()[8]);
        QCOMPARE(l0.top, 6 * (kSep / 2));
        QCOMPARE(l0.left, (kSw - l0.width) / 2);
        // The height is 14 points × 20 twips.
        QCOMPARE(l0.height, 280.f);
        for (int k = 1; k <= 5; ++k) {
            QCOMPARE(c.area.indice[k].caption, titles()[8 + k]);
            QCOMPARE(c.area.indice[k].top, c.area.indice[k - 1].top + c.area.indice[k - 1].height);
            QCOMPARE(c.area.indice[k].left, 1058 + kSep * levelOfPage(8 + k)); // 1057.5 rounds to even
        }
        Laid ch;
        ch.build(8, 8, 5);
        QCOMPARE(ch.shown(), (std::set<int>{1, 2, 3, 4, 5}));
        for (int k = 1; k <= 5; ++k) {
            QCOMPARE(ch.area.indice[k].top, c.area.indice[k].top);
            QCOMPARE(ch.area.indice[k].left, c.area.indice[k].left);
        }
    }

    void plain_keepsBaseTops()
    {
        Laid c;
        c.build(2, 14, 19);
        QCOMPARE(c.shown().size(), size_t(20));
        QCOMPARE(c.area.indice[0].top, kSep / 2);
        QCOMPARE(c.area.indice[19].caption, titles()[33]);
        for (int k = 1; k <= 19; ++k)
            QCOMPARE(c.area.indice[k].left, 1058 + kSep * levelOfPage(14 + k));
    }

    void kindB_twoColumnsFromLine24()
    {
        Laid c;
        c.build(3, 34, 29);
        QCOMPARE(c.shown().size(), size_t(30));
        for (int k = 1; k <= 29; ++k) {
            QCOMPARE(c.area.indice[k].fontSize, 11);
            const float base = k <= 23 ? 0.f : kSw / 2;
            QCOMPARE(c.area.indice[k].left, base + kSep * levelOfPage(34 + k));
        }
        QCOMPARE(c.area.indice[24].top, c.area.indice[1].top);
        QCOMPARE(c.area.indice[25].top, c.area.indice[24].top + c.area.indice[24].height);
        QCOMPARE(c.area.indice[23].top, c.area.indice[22].top + 220);
    }

    void kindC_twoColumnsFromLine26()
    {
        Laid c;
        c.build(6, 86, 51);
        QCOMPARE(c.shown().size(), size_t(52));
        QCOMPARE(c.area.indice[26].top, c.area.indice[1].top);
        for (int k = 1; k <= 51; ++k) {
            QCOMPARE(c.area.indice[k].fontSize, 9);
            const float base = k <= 25 ? 0.f : kSw / 2;
            QCOMPARE(c.area.indice[k].left, base + kSep * levelOfPage(86 + k));
        }
        QVERIFY(!c.area.indice[52].visible);
    }

    // Section page 18: below the first text picture, 1.75 line heights apart.
    void kindD_sectionPage()
    {
        Laid c;
        c.build(18, 18, 7);
        QCOMPARE(c.shown(), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
        // The spacing is 1.75 times a 12-point line of 240 twips, which is 420.
        const double sep = 1.75 * 240;
        QCOMPARE(c.area.separacion, sep);
        // pos_y is the first text picture's bottom, 600, plus one spacing of 420, so the index
        // starts at 1020.
        QCOMPARE(int(c.area.pos_y), 600 + 420);
        for (int k = 1; k <= 7; ++k) {
            QCOMPARE(c.area.indice[k].top, float(1020 + sep * (k - 1)));
            // The indent step on section pages is the 420 spacing rather than kSep.
            QCOMPARE(c.area.indice[k].left, float(1058 + sep * levelOfPage(18 + k)));
            QCOMPARE(c.area.indice[k].caption, titles()[18 + k]);
        }
    }

    void kindE_shownLines_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("shownPages");
        QTest::newRow("44") << 44 << 14 << QList<int>{45, 51, 52, 53, 54, 55, 56, 57, 58};
        QTest::newRow("95") << 95 << 16 << QList<int>{96, 97, 100, 101, 107};
        QTest::newRow("112") << 112 << 13 << QList<int>{113, 114, 115, 117, 118, 119, 120, 121};
        QTest::newRow("126") << 126 << 11 << QList<int>{127, 128, 129, 134, 135, 136, 137};
    }
    void kindE_shownLines()
    {
        QFETCH(int, page);
        QFETCH(int, count);
        QFETCH(QList<int>, shownPages);
        Laid c;
        c.build(page, page, count);
        QList<int> got;
        float previousTop = -1;
        for (int k : c.shown()) {
            got << page + k;
            if (previousTop >= 0)
                QCOMPARE(c.area.indice[k].top, float(previousTop + 420));
            previousTop = c.area.indice[k].top;
        }
        QCOMPARE(got, shownPages);
        QCOMPARE(c.area.indice[1].top, 1020.f);
    }

    void shortListKeepsEarlierCaptions()
    {
        Laid c;
        c.build(7, 138, 12);
        QCOMPARE(c.area.indice[12].caption, titles()[150]);
        c.build(7, 138, 12, titles().mid(0, 145)); // fields 0..144 only
        QCOMPARE(c.area.indice[6].caption, titles()[144]);
        QCOMPARE(c.area.indice[12].caption, titles()[150]); // kept from before
        QVERIFY(c.area.indice[12].visible);
    }

    void linesBeyondCountStayHidden()
    {
        Laid c;
        c.build(6, 86, 51);
        c.build(1, 8, 5);
        QCOMPARE(c.shown(), (std::set<int>{0, 1, 2, 3, 4, 5}));
    }

    // Digits 0..7, from the main row or the keypad, jump to the page in targets. Key 8 has no
    // target and does nothing.
    void keys_data()
    {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("page");
        using A = talvo::main_window::KeyEffect::Action;
        QTest::newRow("enter") << int(Qt::Key_Return) << false << int(A::Manual) << -1;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << false << int(A::Previous) << -1;
        QTest::newRow("left") << int(Qt::Key_Left) << false << int(A::Previous) << -1;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << false << int(A::Next) << -1;
        QTest::newRow("right") << int(Qt::Key_Right) << false << int(A::Next) << -1;
        QTest::newRow("P") << int(Qt::Key_P) << false << int(A::Print) << -1;
        const int targets[] = {0, 8, 14, 34, 64, 79, 86, 138};
        for (int d = 0; d <= 7; ++d) {
            QTest::addRow("digit %d", d) << int(Qt::Key_0) + d << false << int(A::GoTo) << targets[d];
            QTest::addRow("keypad %d", d) << int(Qt::Key_0) + d << true << int(A::GoTo) << targets[d];
        }
        QTest::newRow("8 does nothing") << int(Qt::Key_8) << false << int(A::None) << -1;
        QTest::newRow("up arrow") << int(Qt::Key_Up) << false << int(A::None) << -1;
        QTest::newRow("Q") << int(Qt::Key_Q) << false << int(A::None) << -1;
    }
    void keys()
    {
        QFETCH(int, qtKey);
        QFETCH(bool, keypad);
        QFETCH(int, action);
        QFETCH(int, page);
        // keyCodeOf folds the Qt key and the keypad modifier into the code that efectoTecla maps
        // to an action and a page.
        const auto e = talvo::main_window::efectoTecla(
            talvo::main_window::keyCodeOf(qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier));
        QCOMPARE(int(e.action), action);
        QCOMPARE(e.page, page);
    }
};

QTEST_GUILESS_MAIN(TestIndexLayout)
#include "test_index_layout.moc"
