// Sequential text files: every data file is a sequence of fields. A writer puts
// each value on its own line, texts in double quotes; a reader takes fields
// separated by commas or line ends and takes a double-quoted field whole.
// Files are Windows-1252 with CR LF line ends; LF alone is read too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvo {

// Windows-1252, the code page of every data file. Every byte round-trips:
// the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) decode to the C1 controls of the same number and encode back.
namespace Cp1252 {
QString decode(const QByteArray &bytes);
// Empty optional when some character has no Windows-1252 byte.
std::optional<QByteArray> encode(const QString &text);
} // namespace Cp1252

// A message the caller can show when `text` cannot be stored as a quoted field
// (a double quote, or a character Windows-1252 cannot hold, named with its
// code); empty when it can.
QString textFieldProblem(const QString &text);

// The text of a data file's bytes: Windows-1252, a leading UTF-8 byte-order
// mark (left by another editor) skipped.
QString decodeFileContent(const QByteArray &bytes);
// Splits file content into fields.
QStringList parseFields(const QString &content);
// The fields of a data file's bytes, as every reader takes them.
QStringList fieldsOfContent(const QByteArray &bytes);

// The bytes of a data file, read whole through the disk layer. Empty optional
// (with `error` naming the file) when it is missing, a read fails or the file
// comes up shorter than its size.
std::optional<QByteArray> readDataFile(const QString &name, QString *error = nullptr);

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

// Writes a data file as a whole: the fields are gathered in memory and
// commit() stores them in one step, under the lock of the file's folder.
// Whatever happens, the file on disk is afterwards either as it was or
// holds every field written, never a part of them.
class FieldWriter {
public:
    enum class Mode {
        Append,  // the fields are added after the file's content; a missing file is created
        Replace, // the fields become the file's whole content
    };
    FieldWriter(const QString &name, Mode mode);
    FieldWriter(const FieldWriter &) = delete;
    FieldWriter &operator=(const FieldWriter &) = delete;

    bool isOpen() const;
    // A double-quoted text on a line of its own; refused (nothing written) when
    // textFieldProblem() objects.
    bool writeText(const QString &text);
    // A bare value (a number) on a line of its own.
    bool writeBare(const QString &value);
    // Stores what was written. False (with error()) when any write was refused
    // or the disk failed; the file is then left exactly as it was. An append
    // reads the file whole first (a failed or short read fails the commit)
    // and goes ahead only when the file then reads back as its old fields
    // followed by the new ones. What readers skip at the file's end (a final
    // Ctrl-Z, blank lines, a line of blanks) is dropped first.
    bool commit();
    // An append after `old`, the file's content as the caller has just read
    // it while holding the lock of its folder (so it cannot have changed).
    bool commitAfter(const QByteArray &old);
    QString error() const { return error_; }
    QString path() const { return path_; }

private:
    bool writeLine(const QByteArray &line);
    bool commitOn(const QByteArray *known); // `known`: the old content, or null to read it
    bool store(const QByteArray &old);
    QString name_;
    QString path_;
    QString error_;
    Mode mode_;
    QByteArray content_;
    QStringList written_; // the fields in content_, as a reader must take them back
    bool failed_ = false;
};

// Appends texts as quoted fields, starting on a new line even when the file's
// last line has no line end; false with `error` when any is refused or the
// disk fails (then the file is left as it was).
bool appendTexts(const QString &name, const QStringList &texts, QString *error = nullptr);
// The same after `old`, the file's content as the caller read it while
// holding the lock of its folder (a missing file: empty).
bool appendTexts(const QString &name, const QByteArray &old, const QStringList &texts, QString *error = nullptr);

// Why `texts` cannot be appended to the file `name` while it holds `old`
// (a double quote or a character it cannot hold, or an ending that would
// make the new fields read as something else: a quote never closed, a last
// comma; or a file that cannot be written at all: see rewriteProblem());
// empty when they can. Lets a change that writes several files refuse before
// it writes the first.
QString appendProblem(const QString &name, const QByteArray &old, const QStringList &texts);
// Why copia_auxiliar() of `texts` to `name` would be refused whatever the
// disk does (a text it cannot hold; a link out of the folder or a folder in
// the file's place); empty when it would go ahead.
QString rewriteProblem(const QString &name, const QStringList &texts);

// The list rewrite: the file's new content, every entry a quoted text field,
// replaces the old one atomically. A crash leaves the old or the new file whole;
// no temporary file is ever read back.
bool copia_auxiliar(const QString &name, const QStringList &texts, QString *error = nullptr);

// Deletes the file `name` resolves to, under the lock of its folder; a
// missing file counts as deleted. False (with `error`) when it stays.
bool removeDataFile(const QString &name, QString *error = nullptr);

} // namespace talvo
