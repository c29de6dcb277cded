// Sequential text files: every data file is a sequence of fields. A writer puts
// each value on its own line, texts in double quotes; a reader takes fields
// separated by commas or line ends and takes a double-quoted field whole.
// Files are Windows-1252 with CR LF line ends; LF alone is read too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QSaveFile;
class QFile;

namespace talvo {

// Windows-1252, the code page of every data file.
namespace Cp1252 {
QString decode(const QByteArray &bytes);
// Empty optional when some character has no Windows-1252 byte.
std::optional<QByteArray> encode(const QString &text);
} // namespace Cp1252

// A message the caller can show when `text` cannot be stored as a quoted field
// (a double quote, or a character Windows-1252 cannot hold); empty when it can.
QString textFieldProblem(const QString &text);

// Splits file content into fields.
QStringList parseFields(const QString &content);

class FieldReader {
public:
    explicit FieldReader(const QString &name); // resolved through DataPath
    bool isOpen() const { return open_; }
    QString error() const { return error_; }
    QString path() const { return path_; }
    // True when only blanks and line ends remain.
    bool atEnd() const;
    // The next field; empty optional at the end of the file.
    std::optional<QString> next();

private:
    QString path_;
    QString error_;
    QString content_;
    int pos_ = 0;
    bool open_ = false;
};

// Every field of the file; empty optional (and `error` set) when it cannot be read.
std::optional<QStringList> readAllFields(const QString &name, QString *error = nullptr);
// Field n (from 0) of the file, read from the start; empty when the file is
// missing or too short (with `error` saying which).
std::optional<QString> readField(const QString &name, int n, QString *error = nullptr);

class FieldWriter {
public:
    enum class Mode {
        Append,  // open for appending; a missing file is created
        Replace, // atomic rewrite: written beside the file, renamed over it at commit()
    };
    FieldWriter(const QString &name, Mode mode);
    ~FieldWriter(); // a Replace writer that was never committed leaves the old file as it was
    FieldWriter(const FieldWriter &) = delete;
    FieldWriter &operator=(const FieldWriter &) = delete;

    bool isOpen() const;
    // A double-quoted text on a line of its own; refused (nothing written) when
    // textFieldProblem() objects.
    bool writeText(const QString &text);
    // A bare value (a number) on a line of its own.
    bool writeBare(const QString &value);
    // Append: flush and close. Replace: make the new content the file's.
    bool commit();
    QString error() const { return error_; }
    QString path() const { return path_; }

private:
    bool writeLine(const QByteArray &line);
    QString path_;
    QString error_;
    Mode mode_;
    std::unique_ptr<QFile> append_;
    std::unique_ptr<QSaveFile> replace_;
    bool failed_ = false;
};

// Appends texts as quoted fields; false with `error` when any is refused
// (then nothing is written).
bool appendTexts(const QString &name, const QStringList &texts, QString *error = nullptr);

// The list rewrite: the file's new content, every entry a quoted text field,
// replaces the old one atomically. A crash leaves the old or the new file whole;
// no temporary file is ever read back.
bool copia_auxiliar(const QString &name, const QStringList &texts, QString *error = nullptr);

} // namespace talvo
