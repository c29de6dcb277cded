// A printed page: the halves of a sheet, the pages the print dialog marks,
// and what one page puts on paper.
#include "main_window/impresion.h"
#include "page_output_double.h"
#include "test_doubles.h"

#include <QTest>

namespace impresion = talvo::main_window::impresion;
using talvo::test::RecordingPageOutput;

// Checks the printing helpers in impresion against a RecordingPageOutput, which keeps each text,
// line and picture in the order it was drawn, so each position can be compared exactly.
class TestImpresion : public QObject {
    Q_OBJECT
private slots:
    // Uses a sheet 15840 twips tall. Each half keeps a 750 margin at the sheet's outer edge and
    // none at the fold, so the upper half runs from 750 to 7920 and the lower from 7920 to 15840 -
    // 750 = 15090.
    void halves()
    {
        const auto up = impresion::mitad(true, 15840);
        const auto down = impresion::mitad(false, 15840);
        QCOMPARE(up.top, 750.0);
        QCOMPARE(up.bottom, 7920.0);
        QCOMPARE(down.top, 7920.0);
        QCOMPARE(down.bottom, 15090.0);
    }

    // Each row gives a PrintRequest (all, from, to) and expects marca's result, the first marked
    // page and how many are marked. Pages run 0..150, so "all" marks 151. A reversed range returns
    // true yet marks none. A range past 150 or below 0 returns false and also leaves none marked.
    void marks_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("all pages") << true << 5 << 9 << true << 0 << 151;
        QTest::newRow("13 to 16") << false << 13 << 16 << true << 13 << 4;
        QTest::newRow("one page") << false << 150 << 150 << true << 150 << 1;
        QTest::newRow("20 to 10") << false << 20 << 10 << true << -1 << 0;
        QTest::newRow("beyond 150") << false << 140 << 151 << false << -1 << 0;
        QTest::newRow("below 0") << false << -1 << 3 << false << -1 << 0;
    }
    void marks()
    {
        QFETCH(bool, all);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, ok);
        QFETCH(int, first);
        QFETCH(int, count);
        impresion::Marcas m;
        // Every mark starts set, so a count of 0 or 4 proves that marca clears the marks outside
        // the range and does not only set the ones inside it.
        m.fill(true);
        QCOMPARE(impresion::marca(talvo::PrintRequest{all, from, to, 1}, m), ok);
        QCOMPARE(int(std::count(m.begin(), m.end(), true)), count);
        // When nothing is marked, std::find returns end(), so the distance is the array size, 151.
        // A first of -1 stands for that case.
        QCOMPARE(int(std::find(m.begin(), m.end(), true) - m.begin()), first < 0 ? 151 : first);
    }

    // Page 17 in the lower half of a sheet 11520 twips wide. Slot 0 of each array is filled too,
    // to show it is skipped.
    void aPageInTheLowerHalf()
    {
        talvo::lesson_pages::PageArea area;
        auto set = [](talvo::lesson_pages::Element &e, const char *pic, float l, float t, float w, float h) {
            e.picture = QString::fromLatin1(pic);
            e.left = l, e.top = t, e.width = w, e.height = h, e.visible = true;
        };
        set(area.texto1[0], "zero", 1, 1, 1, 1); // never printed
        set(area.texto1[1], "t1", 100, 200, 3000, 400);
        set(area.texto1[3], "t3", 100, 700, 3000, 500);
        set(area.Imagen[2], "i2", 5000, 900, 2000, 1500);
        set(area.Imagen[0], "izero", 1, 1, 1, 1);
        area.indice[0].visible = true; // never printed
        area.indice[4].visible = true;
        area.indice[4].caption = QStringLiteral("1.2.- Línea");
        area.indice[4].left = 2115;
        area.indice[4].top = 1000;
        area.indice[4].fontSize = 14;
        QHash<QString, QImage> pics;

        RecordingPageOutput out;
        impresion::Pagina p;
        p.numero = 17;
        p.area = &area;
        p.imagenes = &pics;
        p.titulo = QStringLiteral("1.2.- Título");
        const impresion::Mitad m = impresion::mitad(false, 15840);
        impresion::imprimePagina(out, p, m, 11520);

        // r is the right edge, 11520 - 750 = 10770. t and b bound the lower half. y0 ends a title
        // band one fifteenth of the half tall: 7920 + 7170 / 15 = 8398.
        const double r = 11520 - 750, t = 7920, b = 15090, y0 = t + (b - t) / 15;
        // Ten items: the title, four frame lines, the one index line, three pictures and the page
        // number.
        QCOMPARE(out.items.size(), 1 + 2 + 4 + 1 + 1 + 1);
        auto at = [&](int i) { return out.items.at(i); };
        QCOMPARE(at(0).kind, QStringLiteral("text"));
        QCOMPARE(at(0).text, p.titulo);
        // The title is inset one fifteenth of the band in each direction: left 750 + 10020 / 15 =
        // 1418, top 7920 + 478 / 15 ≈ 7951.9.
        QCOMPARE(at(0).left, 750 + (r - 750) / 15);
        QCOMPARE(at(0).top, t + (y0 - t) / 15);
        QCOMPARE(at(0).fontSize, 18.0);
        // The title band's frame, drawn round from its top-left corner.
        const double corners[5][2] = {{750, t}, {750, y0}, {r, y0}, {r, t}, {750, t}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(at(1 + i).kind, QStringLiteral("line"));
            QCOMPARE(at(1 + i).left, corners[i][0]);
            QCOMPARE(at(1 + i).top, corners[i][1]);
            QCOMPARE(at(1 + i).x2, corners[i + 1][0]);
            QCOMPARE(at(1 + i).y2, corners[i + 1][1]);
        }
        // Then the page from back to front as the screen stacks it: index
        // lines, illustrations, text pictures from the last slot to the first.
        QCOMPARE(at(5).text, QStringLiteral("1.2.- Línea"));
        QCOMPARE(at(5).left, 750 + 2115.0);
        QCOMPARE(at(5).top, y0 + 1000);
        QCOMPARE(at(5).fontSize, 14.0);
        // Imagen[2] is drawn before texto1[3] and then texto1[1]. Its left is 5000 + 750.
        QCOMPARE(at(6).kind, QStringLiteral("picture"));
        QCOMPARE(at(6).left, 5750.0);
        QCOMPARE(at(7).kind, QStringLiteral("picture"));
        QCOMPARE(at(7).top, y0 + 700);
        QCOMPARE(at(8).kind, QStringLiteral("picture"));
        QCOMPARE(at(8).left, 850.0);
        QCOMPARE(at(8).top, y0 + 200);
        QCOMPARE(at(8).width, 3000.0);
        // The page number sits 1500 left of the right edge and 250 above the half's bottom: 9270,
        // 14840.
        QCOMPARE(at(9).text, QStringLiteral("Página 17"));
        QCOMPARE(at(9).left, r - 1500);
        QCOMPARE(at(9).top, b - 250);
        QCOMPARE(at(9).fontSize, 12.0);
    }

    // Page 0 is the cover. Only its page number is drawn, 250 above the upper half's bottom of
    // 7920, and the title given here is ignored.
    void theCoverHasNoTitleAndNoFrame()
    {
        talvo::lesson_pages::PageArea area;
        QHash<QString, QImage> pics;
        RecordingPageOutput out;
        impresion::Pagina p;
        p.numero = 0;
        p.area = &area;
        p.imagenes = &pics;
        p.titulo = QStringLiteral("no se imprime");
        impresion::imprimePagina(out, p, impresion::mitad(true, 15840), 11520);
        QCOMPARE(out.items.size(), 1);
        QCOMPARE(out.items[0].text, QStringLiteral("Página 0"));
        QCOMPARE(out.items[0].top, 7920.0 - 250);
    }
};

QTEST_MAIN(TestImpresion)
#include "test_impresion.moc"
