#include "app/sequential_file.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QTest>

using namespace talvo;
using talvo::test::TempWorkDir;

class TestSequentialFile : public QObject {
    Q_OBJECT
private slots:
    void readsFields_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted CRLF") << QByteArray("\"uno\"\r\n\"dos\"\r\n") << QStringList{"uno", "dos"};
        QTest::newRow("quoted LF") << QByteArray("\"uno\"\n\"dos\"\n") << QStringList{"uno", "dos"};
        QTest::newRow("comma inside quotes") << QByteArray("\"1-Hola, mundo\"\r\n") << QStringList{"1-Hola, mundo"};
        QTest::newRow("bare split at commas") << QByteArray("1-Hola, mundo\r\n") << QStringList{"1-Hola", "mundo"};
        QTest::newRow("mixed line") << QByteArray("\"a\",7,\"b c\"\r\n") << QStringList{"a", "7", "b c"};
        QTest::newRow("no final line end") << QByteArray("\"a\"\r\n\"b\"") << QStringList{"a", "b"};
        QTest::newRow("empty quoted") << QByteArray("\"\"\r\n\"x\"\r\n") << QStringList{"", "x"};
        QTest::newRow("empty between commas") << QByteArray("a,,b\r\n") << QStringList{"a", "", "b"};
        QTest::newRow("empty line inside") << QByteArray("\"a\"\r\n\r\n\"b\"\r\n") << QStringList{"a", "", "b"};
        QTest::newRow("blank lines at end") << QByteArray("\"a\"\r\n\r\n\r\n") << QStringList{"a"};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("leading blanks") << QByteArray("  \"a\"\r\n   7  \r\n") << QStringList{"a", "7"};
        QTest::newRow("line break inside quotes")
            << QByteArray("\"ZADEH, L. A.\r\nFuzzy sets\"\r\n\"x\"\r\n") << QStringList{"ZADEH, L. A.\r\nFuzzy sets", "x"};
        QTest::newRow("trailing blank kept in quotes") << QByteArray("\"\xCDNDICE \"\r\n") << QStringList{"ÍNDICE "};
        QTest::newRow("unterminated quote") << QByteArray("\"abc") << QStringList{"abc"};
    }
    void readsFields()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, fields);
        TempWorkDir dir;
        dir.write("f.txt", content);
        const auto got = readAllFields("f.txt");
        QVERIFY(got.has_value());
        QCOMPARE(*got, fields);
        QCOMPARE(parseFields(Cp1252::decode(content)), fields);
    }

    void readsRecordN()
    {
        TempWorkDir dir;
        dir.write("textos/titulos.txt", "\"cero\"\r\n\"1-uno, con coma\"\r\n\"2-dos\"\r\n");
        QCOMPARE(readField("textos\\titulos.txt", 0).value(), QString("cero"));
        QCOMPARE(readField("textos\\titulos.txt", 1).value(), QString("1-uno, con coma"));
        QCOMPARE(readField("TEXTOS/Titulos.txt", 2).value(), QString("2-dos"));
        QString error;
        QVERIFY(!readField("textos\\titulos.txt", 3, &error).has_value());
        QVERIFY(error.contains("titulos.txt"));
        QVERIFY(!readField("textos\\falta.txt", 0, &error).has_value());
        QVERIFY(error.contains("falta.txt"));
    }

    void fieldReaderStopsAtTheEnd()
    {
        TempWorkDir dir;
        dir.write("u.dat", "\"ANA\"\r\n\"CLAVE\"\r\n");
        FieldReader r("u.dat");
        QVERIFY(r.isOpen());
        QVERIFY(!r.atEnd());
        QCOMPARE(r.next().value(), QString("ANA"));
        QCOMPARE(r.next().value(), QString("CLAVE"));
        QVERIFY(r.atEnd());
        QVERIFY(!r.next().has_value());
        FieldReader missing("nada.dat");
        QVERIFY(!missing.isOpen());
        QVERIFY(missing.atEnd());
        QVERIFY(missing.error().contains("nada.dat"));
    }

    void roundTripsEveryLetterTheDataUses()
    {
        TempWorkDir dir;
        const QStringList texts{"ñÑáéíóúÁÉÍÓÚüÜ", "¡Hola! ¿Qué tal?", "Precio: 5 €", "«µ» ° ± ² ³ ·",
                                "‘’ “” – — … • ™ Œ œ Š š Ž ž Ÿ ƒ ˆ ˜ † ‡ ‰ ‹ ›", "ÍNDICE "};
        QVERIFY(copia_auxiliar("t.txt", texts));
        const QByteArray bytes = dir.read("t.txt");
        // One byte a letter in Windows-1252, CR LF after every field.
        QVERIFY(bytes.startsWith("\"\xF1\xD1\xE1\xE9\xED\xF3\xFA"));
        QVERIFY(bytes.contains("\x80"));
        QCOMPARE(bytes.count("\r\n"), texts.size());
        QVERIFY(!bytes.contains("\n\n"));
        QCOMPARE(readAllFields("t.txt").value(), texts);
    }

    void decodesEveryByteAndEncodesItBack()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1252::decode(all + all); // twice, so no byte only ever sits at an end
        QCOMPARE(text.size(), 512);
        QCOMPARE(text.left(256), text.mid(256));
        for (int b = 0; b < 256; ++b) {
            // Every byte but the letters 0x80..0x9F names the code point of its number.
            if (b < 0x80 || b >= 0xA0)
                QCOMPARE(int(text.at(b).unicode()), b);
        }
        QCOMPARE(text.at(0x80), QChar(0x20AC)); // €
        QCOMPARE(text.at(0x8A), QChar(0x0160)); // Š
        QCOMPARE(text.at(0x9F), QChar(0x0178)); // Ÿ
        QCOMPARE(text.at(0x81), QChar(0x0081)); // undefined: the C1 control of its number
        QCOMPARE(text.at(0x9D), QChar(0x009D));
        // Back to the same bytes, but for the five Windows-1252 leaves
        // undefined: those controls have no byte to be written as.
        QByteArray defined;
        for (const char b : all)
            if (!QByteArray("\x81\x8D\x8F\x90\x9D").contains(b))
                defined.append(b);
        QCOMPARE(defined.size(), 251);
        QCOMPARE(Cp1252::encode(Cp1252::decode(defined)).value(), defined);
        QVERIFY(!Cp1252::encode(text).has_value());
        QVERIFY(Cp1252::decode(QByteArray()).isEmpty());
    }

    void refusesTextItCannotStore_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("double quote") << QString("di \"hola\"");
        QTest::newRow("greek") << QString("μ(x) ∈ [0,1]");
        QTest::newRow("cjk") << QString("模糊");
        QTest::newRow("emoji") << QString("ok 🙂");
    }
    void refusesTextItCannotStore()
    {
        QFETCH(QString, text);
        TempWorkDir dir;
        dir.write("l.txt", "\"viejo\"\r\n");
        QVERIFY(!textFieldProblem(text).isEmpty());
        QString error;
        QVERIFY(!copia_auxiliar("l.txt", {"nuevo", text}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!appendTexts("l.txt", {"nuevo", text}, &error));
        // Nothing was written: not even the acceptable first entry.
        QCOMPARE(dir.read("l.txt"), QByteArray("\"viejo\"\r\n"));
        FieldWriter w("l.txt", FieldWriter::Mode::Append);
        QVERIFY(!w.writeText(text));
        QVERIFY(!w.error().isEmpty());
    }

    void appendsAtTheEnd()
    {
        TempWorkDir dir;
        QVERIFY(appendTexts("usuarios/registro.dat", {"ANA LOPEZ", "X"}) == false); // no folder yet
        QDir().mkpath("usuarios");
        QVERIFY(appendTexts("usuarios\\registro.dat", {"ADMINISTRADOR", "H"}));
        QVERIFY(appendTexts("usuarios/REGISTRO.dat", {"PÉREZ ANA", "K"}));
        QCOMPARE(dir.read("usuarios/registro.dat"),
                 QByteArray("\"ADMINISTRADOR\"\r\n\"H\"\r\n\"P\xC9REZ ANA\"\r\n\"K\"\r\n"));
        QVERIFY(!QFileInfo::exists(dir.file("usuarios/REGISTRO.dat")) || QFileInfo(dir.file("usuarios/REGISTRO.dat")).canonicalFilePath() == QFileInfo(dir.file("usuarios/registro.dat")).canonicalFilePath());
    }

    void bareValuesAreWrittenPlain()
    {
        TempWorkDir dir;
        FieldWriter w("n.txt", FieldWriter::Mode::Replace);
        QVERIFY(w.writeBare("12"));
        QVERIFY(w.writeText("x"));
        QVERIFY(!w.writeBare("1,5")); // a comma would split the field
        QVERIFY(w.commit());
        QCOMPARE(dir.read("n.txt"), QByteArray("12\r\n\"x\"\r\n"));
    }

    void interruptedRewriteLeavesTheOldFileWhole()
    {
        TempWorkDir dir;
        const QByteArray old("\"ADMINISTRADOR\"\r\n\"H\"\r\n");
        dir.write("usuarios/registro.dat", old);
        {
            FieldWriter w("usuarios\\registro.dat", FieldWriter::Mode::Replace);
            QVERIFY(w.writeText("OTRO"));
            // Destroyed before commit: as if the program stopped before the rename.
        }
        QCOMPARE(dir.read("usuarios/registro.dat"), old);
        QCOMPARE(QDir(dir.file("usuarios")).entryList(QDir::Files), QStringList{"registro.dat"});
    }

    void staleTemporaryFileIsNeverMerged()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", "\"A\"\r\n\"1\"\r\n");
        // Left behind by some earlier, interrupted program.
        dir.write("usuarios/registroaux.dat", "\"INTRUSO\"\r\n\"0\"\r\n");
        QVERIFY(copia_auxiliar("usuarios\\registro.dat", {"A", "2"}));
        QCOMPARE(dir.read("usuarios/registro.dat"), QByteArray("\"A\"\r\n\"2\"\r\n"));
        QStringList left = QDir(dir.file("usuarios")).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left, (QStringList{"registro.dat", "registroaux.dat"}));
    }

    void rewriteKeepsTheFileNameAsFound()
    {
        TempWorkDir dir;
        dir.write("Herramientas/glosario/Glosario.txt", "\"A\"\r\n");
        QVERIFY(copia_auxiliar("herramientas\\glosario\\glosario.txt", {"A", "B"}));
        QCOMPARE(QDir(dir.file("Herramientas/glosario")).entryList(QDir::Files), QStringList{"Glosario.txt"});
        QCOMPARE(dir.read("Herramientas/glosario/Glosario.txt"), QByteArray("\"A\"\r\n\"B\"\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestSequentialFile)
#include "test_sequential_file.moc"
