// The glossary's term list and a term's text, both holding the input.
#include "app/storage/sequential_file.h"
#include "editor/named_lists.h"
#include "fuzz_common.h"

using namespace talvo;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // libFuzzer runs this once before any input, so whatever fuzz::start sets up is shared by
    // every test call.
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::InWorkFolder here;
    const QByteArray raw = fuzz::bytes(data, size);
    const QStringList fields = fieldsOfContent(raw); // as every reader of a file takes it
    const talvo::editor::ListaNombrada lista = talvo::editor::glosario();
    const QString term = QStringLiteral("CONJUNTO DIFUSO");
    // The list file and the term's text file get the same bytes, so both readers are checked
    // against one field list.
    fuzz::writeFile(lista.archivoLista(), raw);
    fuzz::writeFile(lista.archivoTexto(term), raw);

    QString error;
    const auto nombres = lista.nombres(&error);
    // The names must be every field of the file, in order.
    FUZZ_CHECK(nombres && *nombres == fields);
    const auto texto = lista.texto(term, &error);
    // A term's text exists exactly when the file has at least one field, and it is then the first
    // field. For example, empty input gives no text.
    FUZZ_CHECK(texto.has_value() == !fields.isEmpty());
    if (texto)
        FUZZ_CHECK(*texto == fields.first());
    // Ñ is a letter outside ASCII. Whatever terms come back for a letter must be among the given
    // fields.
    for (const QString &letter : {QStringLiteral("C"), QStringLiteral("Ñ")})
        for (const QString &t : talvo::editor::terminosDeLetra(fields, letter))
            FUZZ_CHECK(fields.contains(t));
    return 0;
}
