// The glossary model: which letter a term belongs to, the order of the sorted
// lists, and where the lists and the definition box stand.
#include "main_window/glosario.h"
#include "app/basics/glossary_letter.h"

#include <QLocale>
#include <QTest>

namespace glosario = talvo::main_window::glosario;

class TestGlosario : public QObject {
    Q_OBJECT
private slots:
    // The lists sort by the user's locale; pin it so the machine's own
    // language does not decide what a test sees.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Resets the locale after every test as well, since
    // ordenAlfabetico_accentsStandWithTheirLetters sets a German default that would otherwise leak
    // into later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // Each row pairs a term with its expected letter index, where -1 means the term belongs to no
    // letter. The alphabet has 27 letters with Ñ after N, so N is 13, Ñ is 14, and each letter
    // after it moves up one: O is 15 and Z is 26.
    void indiceLetra_data()
    {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<int>("letra");
        QTest::newRow("A") << QStringLiteral("ALFA-CORTE") << 0;
        QTest::newRow("N") << QStringLiteral("NÚCLEO") << 13;
        QTest::newRow("Ñ") << QStringLiteral("ÑANDÚ") << 14;
        QTest::newRow("O") << QStringLiteral("OPTIMIZACIÓN") << 15;
        QTest::newRow("V") << QStringLiteral("VARIABLE LINGÜÍSTICA") << 22;
        QTest::newRow("Z") << QStringLiteral("ZADEH") << 26;
        // An accented capital vowel stands with its plain letter.
        QTest::newRow("Á") << QStringLiteral("ÁREA") << 0;
        QTest::newRow("É") << QStringLiteral("ÉXITO") << 4;
        QTest::newRow("Í") << QStringLiteral("ÍNDICE") << 8;
        QTest::newRow("Ó") << QStringLiteral("ÓPTIMO") << 15;
        QTest::newRow("Ú") << QStringLiteral("ÚLTIMO") << 21;
        // Ü counts as U, index 21, like Ú.
        QTest::newRow("Ü") << QStringLiteral("ÜBER") << 21;
        // Only capitals give a letter. A lower-case first letter, accented or not, gives -1, as do
        // a digit and an empty string, and a leading blank is not skipped.
        QTest::newRow("small accented") << QStringLiteral("área") << -1;
        QTest::newRow("lower case") << QStringLiteral("alfa") << -1;
        QTest::newRow("digit") << QStringLiteral("1-CORTE") << -1;
        QTest::newRow("blank") << QStringLiteral(" SOPORTE") << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void indiceLetra()
    {
        QFETCH(QString, entrada);
        QFETCH(int, letra);
        QCOMPARE(glosario::indiceLetra(entrada), letra);
        // Rows that have a letter also check that glosario::letra of the index agrees with
        // talvo::glossaryLetter, so the two functions cannot drift apart.
        if (letra >= 0)
            QCOMPARE(glosario::letra(letra), talvo::glossaryLetter(entrada));
    }

    // Case is ignored, so "beta" comes before "Gamma" even though capital G has a smaller code
    // than small b, and "ALFA" comes before its longer variant "alfa 2".
    void ordenAlfabetico_ignoresCase()
    {
        const QStringList got = glosario::ordenAlfabetico(
            {QStringLiteral("beta"), QStringLiteral("ALFA"), QStringLiteral("Gamma"), QStringLiteral("alfa 2")});
        QCOMPARE(got, (QStringList{QStringLiteral("ALFA"), QStringLiteral("alfa 2"), QStringLiteral("beta"),
                                   QStringLiteral("Gamma")}));
    }

    // Without a user locale (C) the lists follow Spanish: Ñ is a letter of
    // its own after N, and Á stands with A. A user locale where Ñ is an N
    // with a tilde puts ÑANDÚ among the N.
    void ordenAlfabetico_accentsStandWithTheirLetters_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("expected");
        const QStringList spanish{QStringLiteral("ÁREA"), QStringLiteral("BORROSO"), QStringLiteral("NUDO"),
                                  QStringLiteral("ÑANDÚ"), QStringLiteral("OCASO")};
        // The C locale and es_ES must give the same order.
        QTest::newRow("C") << QLocale::c() << spanish;
        QTest::newRow("es_ES") << QLocale(QLocale::Spanish, QLocale::Spain) << spanish;
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany)
                               << QStringList{QStringLiteral("ÁREA"), QStringLiteral("BORROSO"),
                                              QStringLiteral("ÑANDÚ"), QStringLiteral("NUDO"), QStringLiteral("OCASO")};
    }
    void ordenAlfabetico_accentsStandWithTheirLetters()
    {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, expected);
        // Setting the default locale is what changes the sort; init and cleanup put C back.
        QLocale::setDefault(locale);
        const QStringList got =
            glosario::ordenAlfabetico({QStringLiteral("OCASO"), QStringLiteral("ÑANDÚ"), QStringLiteral("BORROSO"),
                                       QStringLiteral("NUDO"), QStringLiteral("ÁREA")});
        QCOMPARE(got, expected);
    }

    // porLetra takes an already sorted list and groups it by letter index. Each group keeps the
    // input order, so CAMPO stays before CONJUNTO, and terms with no letter are left out.
    void porLetra_keepsTheOrderAndDropsOthers()
    {
        const QStringList sorted =
            glosario::ordenAlfabetico({QStringLiteral("CONJUNTO"), QStringLiteral("BORROSO"), QStringLiteral("ÁREA"),
                                       QStringLiteral("CAMPO"), QStringLiteral("VALOR"), QStringLiteral("alfa")});
        const auto grupos = glosario::porLetra(sorted);
        QCOMPARE(grupos[1], QStringList{QStringLiteral("BORROSO")});
        QCOMPARE(grupos[2], (QStringList{QStringLiteral("CAMPO"), QStringLiteral("CONJUNTO")}));
        QCOMPARE(grupos[22], QStringList{QStringLiteral("VALOR")});
        QCOMPARE(grupos[0], QStringList{QStringLiteral("ÁREA")});
        int total = 0;
        for (const auto &l : grupos)
            total += int(l.size());
        // Six terms go in and five come out.
        QCOMPARE(total, 5); // alfa belongs to no letter
    }

    // The argument is inserted as given, hyphen and space included, into paths that use
    // backslashes; a page number of 0 is accepted.
    void fileNames()
    {
        QCOMPARE(glosario::terminosPagina(13), QStringLiteral("Herramientas\\glosario\\terminos_pagina_13.txt"));
        QCOMPARE(glosario::referenciasPagina(0), QStringLiteral("Herramientas\\bibliografia\\biblio_pagina_0.txt"));
        QCOMPARE(glosario::definicionTermino(QStringLiteral("T-NORMA")),
                 QStringLiteral("Herramientas\\glosario\\Termino_T-NORMA.txt"));
        QCOMPARE(glosario::textoReferencia(QStringLiteral("ZADEH 1965")),
                 QStringLiteral("Herramientas\\bibliografia\\Biblio_ZADEH 1965.txt"));
    }

    // The numbers trace the layout. alinea puts command7Left at 1440 + 6960/2 = 4920, and
    // text2Left at the first argument. After dimensionaListas(3, 0), list1 is 990 high with its
    // bottom at 7620, and an empty list3 has height 0 with its top at 7620.
    void disposicion()
    {
        glosario::Disposicion d;
        d.alinea(1440, 3015);
        QCOMPARE(d.command7Left, 1440.f + (8415 - 1455) / 2.f);
        QCOMPARE(d.text2Left, 1440.f);
        d.dimensionaListas(3, 0);
        QCOMPARE(d.list1Height, 990.f);
        QCOMPARE(d.list1Top + d.list1Height, 7620.f);
        QCOMPARE(d.list3Height, 0.f);
        QCOMPARE(d.list3Top, 7620.f);

        // Opening the box over list 1 stacks it above that list: text1Top = 7620 − 990 − 1935 =
        // 4695, text2Top is 390 higher at 4305, and command7Top = 4695 + 1935 − 562.5 = 6067.5.
        d.sobreLista(1);
        d.abreCaja();
        QCOMPARE(d.text1Top, 7620.f - 990 - 1935);
        QCOMPARE(d.text2Top + 390, d.text1Top);
        QCOMPARE(d.command7Top, d.text1Top + 1935 - 1.5f * 375);

        // Centring moves text1Top to 3060 and keeps text2 the same 390 above it, at 2670.
        d.centraEn(600, 6855);
        QCOMPARE(d.text1Top, 3060.f);
        QCOMPARE(d.text2Top, 2670.f);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestGlosario)
#include "test_glosario.moc"
