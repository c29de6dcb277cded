/*
 * Tests the sequential data-file layer with Qt Test. That layer reads quoted and bare
 * comma-separated fields stored in Windows-1252, writes them back whole or by append, and refuses
 * what the format cannot hold. Each slot makes its own TempWorkDir, writes fixture bytes there,
 * calls the readers (readAllFields, readField, FieldReader, parseFields) or writers
 * (copia_auxiliar, appendTexts, FieldWriter) with backslash or differently cased names, and then
 * checks the bytes left on disk. Data-driven slots pair a `_data` table with a body that runs once
 * per row. Read faults are injected through DiskSteps::setReadHook, which is cleared again before
 * the slot's final checks so those read the real file.
 */
#include "app/storage/durable_file.h"
#include "app/storage/data_lock.h"
#include "app/storage/sequential_file.h"
#include "tests/support/test_doubles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>

#include <unistd.h>

using namespace talvo;
using talvo::test::TempWorkDir;

namespace {
// A symbolic link at `at` holding `target` as written (relative to the link's folder).
bool link(const char *target, const QString &at)
{
    // Returns true only when the POSIX call reports 0. QFile::encodeName turns the Qt path into
    // the local file-name bytes that the call expects.
    return ::symlink(target, QFile::encodeName(at).constData()) == 0;
}
} // namespace

// Every slot is independent, because each one builds a fresh TempWorkDir and the relative data
// names it passes are looked up in that folder.
class TestSequentialFile : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs raw file bytes with the fields a reader must return. Rows cover quoted versus
    // bare fields, CR LF versus LF, empty fields, trailing blank lines, leading blanks, a line
    // break inside quotes and a quote never closed.
    void readsFields_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("quoted CRLF") << QByteArray("\"uno\"\r\n\"dos\"\r\n") << QStringList{"uno", "dos"};
        QTest::newRow("quoted LF") << QByteArray("\"uno\"\n\"dos\"\n") << QStringList{"uno", "dos"};
        QTest::newRow("comma inside quotes") << QByteArray("\"1-Hola, mundo\"\r\n") << QStringList{"1-Hola, mundo"};
        // Without quotes the comma is a separator, so the same text as the row above yields two
        // fields, and the blank after the comma is dropped.
        QTest::newRow("bare split at commas") << QByteArray("1-Hola, mundo\r\n") << QStringList{"1-Hola", "mundo"};
        QTest::newRow("mixed line") << QByteArray("\"a\",7,\"b c\"\r\n") << QStringList{"a", "7", "b c"};
        QTest::newRow("no final line end") << QByteArray("\"a\"\r\n\"b\"") << QStringList{"a", "b"};
        QTest::newRow("empty quoted") << QByteArray("\"\"\r\n\"x\"\r\n") << QStringList{"", "x"};
        QTest::newRow("empty between commas") << QByteArray("a,,b\r\n") << QStringList{"a", "", "b"};
        // A blank line between fields counts as an empty field, while blank lines at the very end
        // (next row) are dropped, as is a file holding only a line end.
        QTest::newRow("empty line inside") << QByteArray("\"a\"\r\n\r\n\"b\"\r\n") << QStringList{"a", "", "b"};
        QTest::newRow("blank lines at end") << QByteArray("\"a\"\r\n\r\n\r\n") << QStringList{"a"};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // Blanks before a field are skipped on both quoted and bare fields, and the trailing
        // blanks of the bare "7" are dropped as well.
        QTest::newRow("leading blanks") << QByteArray("  \"a\"\r\n   7  \r\n") << QStringList{"a", "7"};
        // The CR LF inside the quotes is kept verbatim in the field, so a quoted field can span
        // lines.
        QTest::newRow("line break inside quotes") << QByteArray("\"ZADEH, L. A.\r\nFuzzy sets\"\r\n\"x\"\r\n")
                                                  << QStringList{"ZADEH, L. A.\r\nFuzzy sets", "x"};
        // Blanks inside quotes survive, unlike the trailing blanks of a bare field.
        QTest::newRow("trailing blank kept in quotes") << QByteArray("\"\xCDNDICE \"\r\n") << QStringList{"ÍNDICE "};
        // With no closing quote, the field runs to the end of the file rather than failing the
        // read.
        QTest::newRow("unterminated quote") << QByteArray("\"abc") << QStringList{"abc"};
    }
    void readsFields()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, fields);
        TempWorkDir dir;
        dir.write("f.txt", content);
        // readAllFields returns an optional, which is empty on a read failure, so has_value is
        // checked before dereferencing.
        const auto got = readAllFields("f.txt");
        QVERIFY(got.has_value());
        QCOMPARE(*got, fields);
        // The in-memory parser on the decoded text must agree with the file reader, which ties the
        // two code paths to one grammar.
        QCOMPARE(parseFields(Cp1252::decode(content)), fields);
    }

    void readsRecordN()
    {
        TempWorkDir dir;
        dir.write("textos/titulos.txt", "\"cero\"\r\n\"1-uno, con coma\"\r\n\"2-dos\"\r\n");
        // Indexes are zero-based. Backslashes and a differently cased path (two lines down) still
        // find the same file.
        QCOMPARE(readField("textos\\titulos.txt", 0).value(), QString("cero"));
        QCOMPARE(readField("textos\\titulos.txt", 1).value(), QString("1-uno, con coma"));
        QCOMPARE(readField("TEXTOS/Titulos.txt", 2).value(), QString("2-dos"));
        QString error;
        // Index 3 is past the three records, so it fails, and the error names the file. The same
        // error string is then reused for the missing file.
        QVERIFY(!readField("textos\\titulos.txt", 3, &error).has_value());
        QVERIFY(error.contains("titulos.txt"));
        QVERIFY(!readField("textos\\falta.txt", 0, &error).has_value());
        QVERIFY(error.contains("falta.txt"));
    }

    void fieldReaderStopsAtTheEnd()
    {
        TempWorkDir dir;
        dir.write("u.dat", "\"ANA\"\r\n\"CLAVE\"\r\n");
        // FieldReader opens on construction. isOpen and atEnd are checked before any next call,
        // and next returns an empty optional once the records are used up.
        FieldReader r("u.dat");
        QVERIFY(r.isOpen());
        QVERIFY(!r.atEnd());
        QCOMPARE(r.next().value(), QString("ANA"));
        QCOMPARE(r.next().value(), QString("CLAVE"));
        QVERIFY(r.atEnd());
        QVERIFY(!r.next().has_value());
        // A reader on a missing file is not open, already reports atEnd, and keeps an error naming
        // the file, so a loop on atEnd stops at once.
        FieldReader missing("nada.dat");
        QVERIFY(!missing.isOpen());
        QVERIFY(missing.atEnd());
        QVERIFY(missing.error().contains("nada.dat"));
    }

    void roundTripsEveryLetterTheDataUses()
    {
        TempWorkDir dir;
        // These texts exercise characters used by the data, including the punctuation that
        // Windows-1252 places in its upper range, and a trailing blank kept inside quotes.
        const QStringList texts{"ñÑáéíóúÁÉÍÓÚüÜ",
                                "¡Hola! ¿Qué tal?",
                                "Precio: 5 €",
                                "«µ» ° ± ² ³ ·",
                                "‘’ “” – — … • ™ Œ œ Š š Ž ž Ÿ ƒ ˆ ˜ † ‡ ‰ ‹ ›",
                                "ÍNDICE "};
        QVERIFY(copia_auxiliar("t.txt", texts));
        const QByteArray bytes = dir.read("t.txt");
        // One byte a letter in Windows-1252, CR LF after every field.
        QVERIFY(bytes.startsWith("\"\xF1\xD1\xE1\xE9\xED\xF3\xFA"));
        QVERIFY(bytes.contains("\x80"));
        // One CR LF per field and no doubled line feed means every field is written as a single
        // quoted line with no blank lines between.
        QCOMPARE(bytes.count("\r\n"), texts.size());
        QVERIFY(!bytes.contains("\n\n"));
        QCOMPARE(readAllFields("t.txt").value(), texts);
    }

    void decodesEveryByteAndEncodesItBack()
    {
        QByteArray all;
        // Building the bytes 0 through 255 in order means position equals byte value in the
        // decoded text, which the at() checks below rely on.
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = Cp1252::decode(all + all); // twice, so no byte only ever sits at an end
        QCOMPARE(text.size(), 512);
        // Equal halves show that each byte decodes on its own, with no state carried from the
        // bytes before it.
        QCOMPARE(text.left(256), text.mid(256));
        QCOMPARE(text.at(0x81), QChar(0x0081)); // undefined: the C1 control of its number
        QCOMPARE(text.at(0x9D), QChar(0x009D));
        // Every byte, the five undefined ones included, goes back out as itself.
        QCOMPARE(Cp1252::encode(text).value(), all + all);
        // Decoding empty input gives an empty string, not a failure.
        QVERIFY(Cp1252::decode(QByteArray()).isEmpty());
    }

    // The code page against the toolkit's own converter, every byte and
    // every character of the basic plane, both ways.
    void agreesWithTheToolkitsConverter()
    {
        // The toolkit converter serves as the reference. If it is absent, the slot fails with the
        // given message instead of comparing against nothing.
        QStringDecoder decoder("windows-1252");
        QVERIFY2(decoder.isValid(), "this Qt has no Windows-1252 converter");
        for (int b = 0; b < 256; ++b) {
            const QByteArray byte(1, char(b));
            // A fresh decoder per byte keeps the error state and pending bytes of one check from
            // leaking into the next.
            QStringDecoder d("windows-1252");
            const QString expected = d.decode(byte);
            QVERIFY(!d.hasError());
            QVERIFY2(Cp1252::decode(byte) == expected, qPrintable(QString::number(b, 16)));
        }
        int encodable = 0;
        for (char32_t c = 0; c < 0x10000; ++c) {
            // Lone surrogates are not characters and cannot be encoded on their own, so that range
            // is skipped.
            if (c >= 0xD800 && c < 0xE000)
                continue;
            const QString ch = QString(QChar(char16_t(c)));
            // A fresh encoder per character, so hasError reflects only this character.
            QStringEncoder e("windows-1252");
            const QByteArray theirs = e.encode(ch);
            const auto ours = Cp1252::encode(ch);
            // Encodability must match the toolkit exactly: Cp1252::encode returns a value exactly
            // when the toolkit reports no error.
            QVERIFY2(ours.has_value() == !e.hasError(), qPrintable(QString::number(uint(c), 16)));
            if (ours) {
                QVERIFY2(*ours == theirs, qPrintable(QString::number(uint(c), 16)));
                ++encodable;
                // What can be encoded can be stored, but for the quote.
                QCOMPARE(textFieldProblem(ch).isEmpty(), c != '"');
            } else {
                // Anything the code page cannot encode must also be reported by textFieldProblem,
                // the check the writers rely on.
                QVERIFY(!textFieldProblem(ch).isEmpty());
            }
        }
        // Exactly 256 basic-plane characters encode, which together with the byte loop shows the
        // mapping is one-to-one.
        QCOMPARE(encodable, 256); // one character a byte, no fallbacks
    }

    // A file holding every byte but the separators reads and is rewritten
    // byte for byte; a leading UTF-8 byte-order mark is no field.
    void aRewriteKeepsEveryByte()
    {
        TempWorkDir dir;
        QByteArray field;
        // Starts at 1 and skips the quote, CR and LF, which the format cannot carry inside a
        // quoted field. Every other byte goes into one field.
        for (int b = 1; b < 256; ++b) {
            if (b != '"' && b != '\r' && b != '\n')
                field.append(char(b));
        }
        // The second and third records are short quoted fields of high bytes, so those bytes are
        // read and written back outside the long run as well.
        const QByteArray content = '"' + field + "\"\r\n\"\x81\x8D\x8F\x90\x9D\"\r\n\"\xC3\x8D\"\r\n";
        dir.write("l.txt", "\xEF\xBB\xBF" + content);
        const auto fields = readAllFields("l.txt");
        QVERIFY(fields.has_value());
        QCOMPARE(fields->size(), 3);
        // The first field starts at byte 1, showing the byte-order mark in front was not read into
        // it.
        QVERIFY(fields->at(0).startsWith(QChar(1)));
        QString error;
        QVERIFY2(copia_auxiliar("l.txt", *fields, &error), qPrintable(error));
        // The rewrite equals the content without the byte-order mark: every field byte survives,
        // but the mark is not written back.
        QCOMPARE(dir.read("l.txt"), content);
    }

    // A character a file cannot hold is named by its code, with the file
    // and the field that holds it.
    void refusalNamesFileFieldAndCode()
    {
        TempWorkDir dir;
        dir.write("usuarios/registro.dat", "\"A\"\r\n");
        QString error;
        // The third field holds a character outside the code page. The whole call is refused and
        // nothing is written.
        QVERIFY(!copia_auxiliar("usuarios\\registro.dat", {"UNO", "DOS", QStringLiteral("x\u200By")}, &error));
        // The message gives the path with forward slashes, the field's position counted from 1,
        // and the character's U+ code.
        QVERIFY2(error.contains("usuarios/registro.dat") && error.contains("3") && error.contains("U+200B"),
                 qPrintable(error));
        // The file keeps its old bytes, so a refused rewrite never leaves a partial file.
        QCOMPARE(dir.read("usuarios/registro.dat"), QByteArray("\"A\"\r\n"));
        QCOMPARE(
            textFieldProblem(QStringLiteral("\u0141")),
            QStringLiteral("El texto contiene el car\u00E1cter \u00AB\u0141\u00BB (U+0141), que no se puede guardar."));
    }

    // An append onto a file that reads well whatever its end: what readers
    // skip at the end (Ctrl-Z, blank lines, a line of blanks, a lone
    // byte-order mark) is dropped and the new fields follow the old ones;
    // an end that would make them read as something else is refused, the
    // refusal naming that end, and the file stays as it was.
    void appendAfterEveryEnding_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QStringList>("oldFields");
        // Appending rows give the old bytes the file must keep before the new records. Refused
        // rows leave this empty and set a cause word instead.
        QTest::addColumn<QByteArray>("kept"); // what the new lines follow; empty when refused
        QTest::addColumn<QString>("cause");   // a word of the refusal
        const QByteArray ab("\"A\"\r\n\"B\"\r\n");
        const QStringList fieldsAB{"A", "B"};
        // A trailing Ctrl-Z is dropped, and the new records follow the last line end.
        QTest::newRow("Ctrl-Z") << ab + "\x1A" << fieldsAB << ab << "";
        // With neither a line end nor Ctrl-Z kept, the append supplies the missing CR LF after "B"
        // before its own records.
        QTest::newRow("Ctrl-Z, no line end") << QByteArray("\"A\"\r\n\"B\"\x1A\x1A") << fieldsAB << ab << "";
        QTest::newRow("Ctrl-Z, then a line end") << ab + "\x1A\r\n" << fieldsAB << ab << "";
        // LF-only lines are left as they are, and the new records are appended with CR LF after
        // them.
        QTest::newRow("LF only") << QByteArray("\"A\"\n\"B\"\n") << fieldsAB << QByteArray("\"A\"\n\"B\"\n") << "";
        QTest::newRow("no final line end") << QByteArray("\"A\"\r\n\"B\"") << fieldsAB << ab << "";
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + ab << fieldsAB << "\xEF\xBB\xBF" + ab << "";
        QTest::newRow("a blank line") << ab + "\r\n" << fieldsAB << ab << "";
        QTest::newRow("blank lines, LF only")
            << QByteArray("\"A\"\n\"B\"\n\n\n") << fieldsAB << QByteArray("\"A\"\n\"B\"\n") << "";
        QTest::newRow("a line of blanks") << ab + "  \t \r\n" << fieldsAB << ab << "";
        QTest::newRow("a line of blanks, no line end") << ab + "   " << fieldsAB << ab << "";
        // Blanks after the last field on its line are kept, and only the blank line after it is
        // dropped.
        QTest::newRow("blanks after the last field")
            << QByteArray("\"A\"\r\n\"B\"  \r\n\r\n") << fieldsAB << QByteArray("\"A\"\r\n\"B\"  \r\n") << "";
        QTest::newRow("a blank line before Ctrl-Z") << ab + "\r\n\x1A" << fieldsAB << ab << "";
        QTest::newRow("a blank line after Ctrl-Z") << ab + "\x1A\r\n\r\n" << fieldsAB << ab << "";
        // Only blank lines read as no fields, so all of it is dropped and the new records start
        // the file.
        QTest::newRow("only blank lines") << QByteArray("\r\n \r\n") << QStringList{} << QByteArray() << "";
        QTest::newRow("byte-order mark alone")
            << QByteArray("\xEF\xBB\xBF") << QStringList{} << QByteArray("\xEF\xBB\xBF") << "";
        // The byte-order mark is kept at the front while the blank line after it is dropped.
        QTest::newRow("byte-order mark and a blank line")
            << QByteArray("\xEF\xBB\xBF\r\n") << QStringList{} << QByteArray("\xEF\xBB\xBF") << "";
        // Reading succeeds (the open quote runs to the end), but appending would place the new
        // records inside that open field, so it is refused with "comillas".
        QTest::newRow("cut inside quotes") << QByteArray("\"A\"\r\n\"B") << fieldsAB << QByteArray() << "comillas";
        QTest::newRow("cut inside quotes after a line end")
            << QByteArray("\"A\"\r\n\"B\r\n") << QStringList{"A", "B\r\n"} << QByteArray() << "comillas";
        QTest::newRow("cut inside quotes, then blank lines")
            << QByteArray("\"A\"\r\n\"B\r\n\r\n") << QStringList{"A", "B\r\n\r\n"} << QByteArray() << "comillas";
        // A trailing comma would join the first new record to "B"'s line as another field, so the
        // append is refused with "coma".
        QTest::newRow("cut after a comma") << QByteArray("\"A\"\r\n\"B\",") << fieldsAB << QByteArray() << "coma";
        QTest::newRow("a comma, then a blank line")
            << QByteArray("\"A\"\r\n\"B\",\r\n\r\n") << fieldsAB << QByteArray() << "coma";
    }
    void appendAfterEveryEnding()
    {
        QFETCH(QByteArray, old);
        QFETCH(QStringList, oldFields);
        QFETCH(QByteArray, kept);
        QFETCH(QString, cause);
        // An empty cause word marks a row whose append must succeed.
        const bool appends = cause.isEmpty();
        const QByteArray added("\"NUEVO\"\r\n\"OTRO\"\r\n");
        TempWorkDir dir;
        const QString name("datos\\l.txt");
        dir.write("datos/l.txt", old);
        QCOMPARE(readAllFields(name).value(), oldFields);
        // appendProblem works on bytes already in hand and must give the same verdict and the same
        // words as the appends below.
        const QString problem = appendProblem(name, old, {"NUEVO", "OTRO"});
        QCOMPARE(problem.isEmpty(), appends);
        // Both appends: the one that reads the file, the one after bytes already read.
        for (const bool afterBytes : {false, true}) {
            // The old bytes are written again before each variant, so the second run does not
            // start from the first run's result.
            dir.write("datos/l.txt", old);
            QString error;
            // One overload reads the file itself. The other is given the bytes already read and
            // must behave the same.
            QCOMPARE(afterBytes ? appendTexts(name, old, {"NUEVO", "OTRO"}, &error)
                                : appendTexts(name, {"NUEVO", "OTRO"}, &error),
                     appends);
            if (appends) {
                QCOMPARE(dir.read("datos/l.txt"), kept + added);
                QCOMPARE(readAllFields(name).value(), oldFields + QStringList({"NUEVO", "OTRO"}));
            } else {
                // The refusal text matches appendProblem's word for word.
                QCOMPARE(error, problem);
                QVERIFY2(error.contains("datos/l.txt") && error.contains(cause), qPrintable(error));
                // The other end is not blamed.
                QVERIFY2(!error.contains(cause == "coma" ? "comillas" : "coma"), qPrintable(error));
                QCOMPARE(dir.read("datos/l.txt"), old);
            }
        }
    }

    // A read that fails, or comes up short, is an error naming the file,
    // never a shorter file; an append then writes nothing. A file that ends
    // before the size this computer has for it is a cached view of a
    // replaced file: the message says so, and what mends it.
    void failedOrShortReads_data()
    {
        // Hook modes: 0 fails every read; 1 gives half of the first read, then fails; 2 gives half
        // of the first read, then reports the end of the file.
        QTest::addColumn<int>("fault"); // 0 fails, 1 delivers half then fails, 2 delivers half then ends
        QTest::addColumn<QStringList>("says");
        const QStringList failed{"error de lectura"};
        QTest::newRow("fails") << 0 << failed;
        QTest::newRow("short, then fails") << 1 << failed;
        // The file is 7 + 7 + 8 = 22 bytes. The first read asks for all 22 and the hook gives 11,
        // which is where the numbers in this message come from.
        QTest::newRow("short, then ends") << 2
                                          << QStringList{"cree que mide 22 bytes, pero solo ha podido leer 11",
                                                         "copia antigua",
                                                         "caché",
                                                         "se ha sustituido",
                                                         "restaurar una copia de seguridad",
                                                         "Espere unos segundos",
                                                         "vuelva a montar la carpeta compartida",
                                                         "guía del aula"};
    }
    void failedOrShortReads()
    {
        QFETCH(int, fault);
        QFETCH(QStringList, says);
        TempWorkDir dir;
        const QByteArray old("\"UNO\"\r\n\"DOS\"\r\n\"TRES\"\r\n");
        dir.write("datos/lista.txt", old);
        // The counter lives across all the calls in the slot. In modes 1 and 2, only the first
        // read of the whole slot gets half, and every later call's first read already fails or
        // ends.
        int reads = 0;
        DiskSteps::setReadHook([&reads, fault](qint64 wanted) -> qint64 {
            ++reads;
            if (fault == 0 || reads > 1)
                return fault == 2 ? 0 : -1;
            return wanted / 2;
        });
        QString error;
        // A short or failed read must give no fields at all, never the fields that happen to fit
        // in the bytes delivered.
        QVERIFY(!readAllFields("datos\\lista.txt", &error).has_value());
        QVERIFY2(error.contains("lista.txt"), qPrintable(error));
        for (const QString &part : says)
            QVERIFY2(error.contains(part), qPrintable(error));
        error.clear();
        // Every other entry point is then checked under the same hook: readField, FieldReader,
        // readDataFile, and an append that must fail before writing.
        QVERIFY(!readField("datos\\lista.txt", 0, &error).has_value());
        QVERIFY2(error.contains("lista.txt"), qPrintable(error));
        QVERIFY(!FieldReader("datos\\lista.txt").isOpen());
        QVERIFY(!readDataFile("datos\\lista.txt").has_value());
        error.clear();
        QVERIFY(!appendTexts("datos\\lista.txt", {"CUATRO"}, &error));
        QVERIFY2(error.contains("lista.txt"), qPrintable(error));
        // With the hook cleared, the final checks see real reads, which show the failed append
        // left the file as it was.
        DiskSteps::setReadHook({});
        QCOMPARE(dir.read("datos/lista.txt"), old);
        QCOMPARE(readAllFields("datos\\lista.txt").value(), (QStringList{"UNO", "DOS", "TRES"}));
    }

    // A data file that is a symbolic link: its target is rewritten when it
    // lies in the same folder; a link that leads out of it is refused.
    void symbolicLinks()
    {
        TempWorkDir dir;
        dir.write("usuarios/real.dat", "\"A\"\r\n");
        dir.write("fuera/compartido.dat", "\"C\"\r\n");
        // registro.dat points at a file beside it. cadena.dat goes through registro.dat, a chain
        // of two links. enlace.dat leads out of the folder. pendiente.dat points at a file that
        // does not exist yet.
        QVERIFY(link("real.dat", dir.file("usuarios/registro.dat")));
        QVERIFY(link("registro.dat", dir.file("usuarios/cadena.dat")));
        QVERIFY(link("../fuera/compartido.dat", dir.file("usuarios/enlace.dat")));
        QVERIFY(link("nuevo.dat", dir.file("usuarios/pendiente.dat")));

        // The rewrite goes through the link to real.dat, and the append then follows the two-link
        // chain to the same file, so real.dat ends holding "B" then "C".
        QVERIFY(copia_auxiliar("usuarios\\registro.dat", {"B"}));
        QVERIFY(appendTexts("usuarios\\cadena.dat", {"C"}));
        // Both links are still links afterwards, so the rewrite did not replace the link with a
        // plain file.
        QVERIFY(QFileInfo(dir.file("usuarios/registro.dat")).isSymLink());
        QVERIFY(QFileInfo(dir.file("usuarios/cadena.dat")).isSymLink());
        QCOMPARE(dir.read("usuarios/real.dat"), QByteArray("\"B\"\r\n\"C\"\r\n"));
        // A link whose file does not exist yet: the file is made where it leads.
        QVERIFY(copia_auxiliar("usuarios\\pendiente.dat", {"N"}));
        QVERIFY(QFileInfo(dir.file("usuarios/pendiente.dat")).isSymLink());
        QCOMPARE(dir.read("usuarios/nuevo.dat"), QByteArray("\"N\"\r\n"));

        for (const bool append : {false, true}) {
            QString error;
            // Both the append and the rewrite refuse the outward link, name both the link and its
            // target, leave the link in place and leave the outside file unchanged.
            QVERIFY(!(append ? appendTexts("usuarios\\enlace.dat", {"D"}, &error)
                             : copia_auxiliar("usuarios\\enlace.dat", {"D"}, &error)));
            QVERIFY2(error.contains("enlace.dat") && error.contains("compartido.dat"), qPrintable(error));
            QVERIFY(QFileInfo(dir.file("usuarios/enlace.dat")).isSymLink());
            QCOMPARE(dir.read("fuera/compartido.dat"), QByteArray("\"C\"\r\n"));
        }
        // Hidden and system entries are listed too, so no temporary file is missed. Only lock
        // files, which DataLock::isLockFile recognises, are removed from the list.
        QStringList left = QDir(dir.file("usuarios")).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.erase(std::remove_if(left.begin(), left.end(), &DataLock::isLockFile), left.end());
        left.sort();
        QCOMPARE(left,
                 (QStringList{"cadena.dat", "enlace.dat", "nuevo.dat", "pendiente.dat", "real.dat", "registro.dat"}));
    }

    void refusesTextItCannotStore_data()
    {
        QTest::addColumn<QString>("text");
        // The double quote is refused even though the code page has it, because a quoted field
        // cannot hold it.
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
        // The acceptable first text does not rescue the call: the whole call fails on the second.
        QVERIFY(!copia_auxiliar("l.txt", {"nuevo", text}, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!appendTexts("l.txt", {"nuevo", text}, &error));
        // Nothing was written: not even the acceptable first entry.
        QCOMPARE(dir.read("l.txt"), QByteArray("\"viejo\"\r\n"));
        // FieldWriter's writeText refuses the same texts directly, whatever the mode, and sets its
        // own error.
        FieldWriter w("l.txt", FieldWriter::Mode::Append);
        QVERIFY(!w.writeText(text));
        QVERIFY(!w.error().isEmpty());
    }

    void appendsAtTheEnd()
    {
        TempWorkDir dir;
        // No folder is created on demand: with usuarios missing, the append fails.
        QVERIFY(appendTexts("usuarios/registro.dat", {"ANA LOPEZ", "X"}) == false); // no folder yet
        QDir().mkpath("usuarios");
        QVERIFY(appendTexts("usuarios\\registro.dat", {"ADMINISTRADOR", "H"}));
        // Another case of the same name appends to the same file. The accented text is written in
        // the code page's single byte.
        QVERIFY(appendTexts("usuarios/REGISTRO.dat", {"PÉREZ ANA", "K"}));
        QCOMPARE(dir.read("usuarios/registro.dat"),
                 QByteArray("\"ADMINISTRADOR\"\r\n\"H\"\r\n\"P\xC9REZ ANA\"\r\n\"K\"\r\n"));
        // Either the file system is case-sensitive and no second file was made, or the two names
        // resolve to one file.
        QVERIFY(!QFileInfo::exists(dir.file("usuarios/REGISTRO.dat"))
                || QFileInfo(dir.file("usuarios/REGISTRO.dat")).canonicalFilePath()
                       == QFileInfo(dir.file("usuarios/registro.dat")).canonicalFilePath());
    }

    void bareValuesAreWrittenPlain()
    {
        TempWorkDir dir;
        // Replace mode writes a new file that replaces the old one on commit. writeBare writes the
        // value without quotes.
        FieldWriter w("n.txt", FieldWriter::Mode::Replace);
        QVERIFY(w.writeBare("12"));
        QVERIFY(w.writeText("x"));
        // The refused value leaves nothing behind: the file after commit holds only the two
        // accepted fields.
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
            // Destroying the writer without commit must throw away what it wrote.
            FieldWriter w("usuarios\\registro.dat", FieldWriter::Mode::Replace);
            QVERIFY(w.writeText("OTRO"));
            // Destroyed before commit: as if the program stopped before the rename.
        }
        QCOMPARE(dir.read("usuarios/registro.dat"), old);
        // The folder holds only the data file afterwards, so no temporary is left either.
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
        // The earlier file is still present. The rewrite neither merged it nor removed it.
        QCOMPARE(left, (QStringList{"registro.dat", "registroaux.dat"}));
    }

    void rewriteKeepsTheFileNameAsFound()
    {
        TempWorkDir dir;
        dir.write("Herramientas/glosario/Glosario.txt", "\"A\"\r\n");
        // The request uses lower case and backslashes throughout. The rewrite goes to the file as
        // found, keeping its capitals, and makes no second file.
        QVERIFY(copia_auxiliar("herramientas\\glosario\\glosario.txt", {"A", "B"}));
        QCOMPARE(QDir(dir.file("Herramientas/glosario")).entryList(QDir::Files), QStringList{"Glosario.txt"});
        QCOMPARE(dir.read("Herramientas/glosario/Glosario.txt"), QByteArray("\"A\"\r\n\"B\"\r\n"));
    }
};

// Runs the slots without a GUI application object, since the tests only touch files.
QTEST_GUILESS_MAIN(TestSequentialFile)
#include "test_sequential_file.moc"
