// Sequential fields: parseFields over any text, and FieldReader over the same
// bytes stored in a file.
#include "app/storage/sequential_file.h"
#include "fuzz_common.h"

using namespace talvo;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::InWorkFolder here;
    const QByteArray raw = fuzz::bytes(data, size);
    const QString content = Cp1252::decode(raw);
    FUZZ_CHECK(content.size() == raw.size()); // one character a byte
    const QStringList fields = parseFields(content);
    FUZZ_CHECK(fields.size() <= content.size());

    // A field that holds a separator can only come from between quotes.
    bool quoteFree = true;
    for (const QString &f : fields) {
        if (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('\r')) || f.contains(QLatin1Char('\n')))
            FUZZ_CHECK(content.contains(QLatin1Char('"') + f + QLatin1Char('"'))
                       || content.endsWith(QLatin1Char('"') + f)); // a quote never closed
        quoteFree = quoteFree && !f.contains(QLatin1Char('"'));
    }
    // Fields without quotes, written back quoted one a line, read back the same.
    if (quoteFree) {
        QStringList quoted;
        for (const QString &f : fields)
            quoted << QLatin1Char('"') + f + QLatin1Char('"');
        FUZZ_CHECK(parseFields(quoted.join(QStringLiteral("\r\n"))) == fields);
    }

    // The reader of a file sees what parseFields sees in its content, but
    // for a leading byte-order mark.
    const QStringList fileFields = fieldsOfContent(raw);
    FUZZ_CHECK(fileFields == (raw.startsWith("\xEF\xBB\xBF") ? parseFields(Cp1252::decode(raw.mid(3))) : fields));
    fuzz::writeFile(QStringLiteral("datos/campos.txt"), raw);
    FieldReader reader(QStringLiteral("DATOS\\campos.txt "));
    FUZZ_CHECK(reader.isOpen());
    QStringList read;
    while (const auto f = reader.next())
        read << *f;
    FUZZ_CHECK(reader.atEnd());
    FUZZ_CHECK(read == fileFields);
    const auto all = readAllFields(QStringLiteral("datos/campos.txt"));
    FUZZ_CHECK(all && *all == fileFields);
    const auto second = readField(QStringLiteral("datos/campos.txt"), 1);
    FUZZ_CHECK(second.has_value() == (fileFields.size() > 1));
    if (second)
        FUZZ_CHECK(*second == fileFields[1]);

    // Every byte round-trips through a rewrite of the fields as read.
    FUZZ_CHECK(Cp1252::encode(content) == raw);

    // An append either reads back as the old fields and the new ones or
    // leaves the file as it was.
    const QStringList added{QStringLiteral("NUEVO"), QStringLiteral("otro, con coma")};
    if (appendTexts(QStringLiteral("datos/campos.txt"), added)) {
        const auto after = readAllFields(QStringLiteral("datos/campos.txt"));
        FUZZ_CHECK(after && *after == fileFields + added);
    } else {
        FUZZ_CHECK(fuzz::readFile(QStringLiteral("datos/campos.txt")) == raw);
    }
    return 0;
}
