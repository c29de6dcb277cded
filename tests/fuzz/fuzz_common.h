// Shared set-up of the fuzz targets: Qt started once (offscreen), a temporary
// working folder that the file readers resolve their names in, and checks
// that stop the run when an invariant breaks.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

// A broken invariant is a finding: abort so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, #condition);                   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace talvo::fuzz {

inline QTemporaryDir &workFolder()
{
    static QTemporaryDir dir;
    return dir;
}

// Starts Qt once and makes a temporary working folder. Call from
// LLVMFuzzerInitialize.
inline void start(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    if (!workFolder().isValid()) {
        std::fprintf(stderr, "cannot make a working folder\n");
        std::abort();
    }
}

// The readers resolve their names in the working directory: the temporary
// folder is current while one input runs, and the folder libFuzzer started in
// (where it reads and writes its corpus and findings) is current again after.
class InWorkFolder {
public:
    InWorkFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(workFolder().path()); }
    ~InWorkFolder() { QDir::setCurrent(previous_); }
    InWorkFolder(const InWorkFolder &) = delete;
    InWorkFolder &operator=(const InWorkFolder &) = delete;

private:
    QString previous_;
};

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Writes `content` to `relative` (with "/" or "\" separators) below the
// working folder, making its folders; aborts when the file system refuses.
inline void writeFile(QString relative, const QByteArray &content)
{
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QDir().mkpath(QFileInfo(relative).path());
    QFile f(relative);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(relative));
        std::abort();
    }
}

// The bytes of `relative` below the working folder; empty when unreadable.
inline QByteArray readFile(QString relative)
{
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFile f(relative);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace talvo::fuzz
