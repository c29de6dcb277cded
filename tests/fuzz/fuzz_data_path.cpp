// The data-path resolver over any name, in a small tree of folders and files.
// The first byte picks the operation and whether the base is given or is the
// working folder; the rest is the name in UTF-8.
#include "app/storage/data_path.h"
#include "fuzz_common.h"

using namespace talvo;

namespace {
QString base;

bool inside(const QString &path)
{
    return QDir::cleanPath(path).startsWith(base + QLatin1Char('/'));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    const fuzz::InWorkFolder here;
    QDir().mkpath(QStringLiteral("arbol"));
    base = QDir(QStringLiteral("arbol")).absolutePath();
    for (const char *file :
         {"arbol/a.txt", "arbol/B.TXT", "arbol/b.txt", "arbol/imagenes/fig 1.bmp", "arbol/imagenes/Función.GIF",
          "arbol/Textos/Sub/x.dat", "arbol/usuarios/JUAN.dat", "arbol/.oculto", "fuera.txt"})
        fuzz::writeFile(QString::fromUtf8(file), "x");
    QDir().mkpath(QStringLiteral("arbol/vacia"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const fuzz::InWorkFolder here;
    if (size < 1)
        return 0;
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // With the working folder as base, names resolve the same below "arbol\".
    const bool explicitBase = data[0] & 1;
    const QString full = explicitBase ? name : QStringLiteral("arbol\\") + name;
    const QString given = explicitBase ? base : QString();
    switch ((data[0] >> 1) % 3) {
    case 0: {
        const QString found = DataPath::resolve(full, given);
        FUZZ_CHECK(found.isEmpty() || QFileInfo::exists(found));
        FUZZ_CHECK(found.isEmpty() || inside(found) || (!explicitBase && QDir::cleanPath(found) == base));
        FUZZ_CHECK(DataPath::exists(full, given) == !found.isEmpty());
        break;
    }
    case 1: {
        const QString target = DataPath::forWrite(full, given);
        FUZZ_CHECK(target.isEmpty() || inside(target) || (!explicitBase && QDir::cleanPath(target) == base));
        const QString found = DataPath::resolve(full, given);
        FUZZ_CHECK(found.isEmpty() || target == found);
        break;
    }
    default: {
        // A safe component names an entry of its own folder, never another.
        if (DataPath::isSafeComponent(name)) {
            FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
            FUZZ_CHECK(name != QLatin1String("..") && name != QLatin1String("."));
            const QString target = DataPath::forWrite(name, base);
            FUZZ_CHECK(target.isEmpty() || QFileInfo(target).absolutePath() == base);
        }
        break;
    }
    }
    return 0;
}
