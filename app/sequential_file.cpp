/*
 * Reads and writes data files as sequences of fields in Windows-1252. A FieldReader resolves the
 * name through DataPath, decodes the whole file once, and then steps one position through the text
 * with takeField; parseFields does the same walk over a string it is given. A FieldWriter only
 * collects encoded lines in memory, and nothing reaches the disk until commit(). Under the
 * DataLock, commit() finds the path again, puts the old bytes in front when appending, and hands
 * the whole content to replaceFileContent. appendTexts and copia_auxiliar check every text before
 * anything is written.
 */
#include "sequential_file.h"

#include "data_path.h"

#include "data_lock.h"
#include "durable_file.h"

#include <QFile>
#include <QFileInfo>

namespace talvo {

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves
// undefined, which decode to the C1 control of the same number.
const char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// ASCII and 0xA0..0xFF map to the byte of the same number. Any other character is looked up in the
// table, where index i gives byte 0x80 + i. U+0080..U+009F are refused, which includes the five
// characters that decode from the undefined bytes.
bool encodeChar(char16_t c, char *out)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        *out = char(c);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] != 0 && kHigh[i] == c) {
            *out = char(0x80 + i);
            return true;
        }
    }
    return false;
}

} // namespace

namespace Cp1252 {

// Each byte gives exactly one UTF-16 unit, so the string can be sized up front and filled through
// a raw pointer.
QString decode(const QByteArray &bytes)
{
    // Every page change reads a few of these files; one character at a time
    // through QString::append was most of that work.
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    for (const char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        *out++ = b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] ? kHigh[b - 0x80] : char16_t(b);
    }
    return s;
}

std::optional<QByteArray> encode(const QString &text)
{
    QByteArray out;
    // Each character becomes one byte. The first character with no byte ends the encoding with an
    // empty optional, and an empty text gives an empty array.
    out.reserve(text.size());
    for (const QChar c : text) {
        char b;
        if (!encodeChar(c.unicode(), &b))
            return std::nullopt;
        out.append(b);
    }
    return out;
}

} // namespace Cp1252

QString textFieldProblem(const QString &text)
{
    // The quote is checked first, so a text that also holds an unencodable character gets the
    // quote message.
    if (text.contains(QLatin1Char('"')))
        return QStringLiteral("El texto no puede contener comillas dobles (\").");
    for (const QChar c : text) {
        char b;
        if (!encodeChar(c.unicode(), &b))
            return QStringLiteral("El texto contiene el carácter «%1», que no se puede guardar.").arg(c);
    }
    return QString();
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads one field starting at `pos`; leaves `pos` after its separator.
QString takeField(const QString &s, int &pos)
{
    // A quoted field runs to the next quote, with no escape for a quote inside it, and a quote
    // that is never closed takes the rest of the string. For example, ` "a b" x,7` gives "a b" and
    // then "7".
    const int n = s.size();
    while (pos < n && isBlank(s[pos]))
        ++pos;
    QString field;
    if (pos < n && s[pos] == QLatin1Char('"')) {
        const int close = s.indexOf(QLatin1Char('"'), pos + 1);
        const int end = close < 0 ? n : close;
        field = s.mid(pos + 1, end - pos - 1);
        pos = close < 0 ? n : close + 1;
        // Whatever stands between the closing quote and the separator is dropped.
        while (pos < n && s[pos] != QLatin1Char(',') && s[pos] != QLatin1Char('\r') && s[pos] != QLatin1Char('\n'))
            ++pos;
    } else {
        const int start = pos;
        while (pos < n && s[pos] != QLatin1Char(',') && s[pos] != QLatin1Char('\r') && s[pos] != QLatin1Char('\n'))
            ++pos;
        field = s.mid(start, pos - start);
        // Only unquoted fields lose their trailing blanks; a quoted field keeps its blanks as
        // written.
        while (!field.isEmpty() && isBlank(field.back()))
            field.chop(1);
    }
    // Consume the separator: a comma, CR LF, LF or a lone CR.
    if (pos < n) {
        if (s[pos] == QLatin1Char(',')) {
            ++pos;
        } else if (s[pos] == QLatin1Char('\r')) {
            ++pos;
            if (pos < n && s[pos] == QLatin1Char('\n'))
                ++pos;
        } else if (s[pos] == QLatin1Char('\n')) {
            ++pos;
        }
    }
    return field;
}

bool onlyBlanksFrom(const QString &s, int pos)
{
    for (int i = pos; i < s.size(); ++i) {
        const QChar c = s[i];
        // 0x1A counts as blank, so an end-of-file mark after the last field is not read as a
        // field.
        if (!isBlank(c) && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(0x1A))
            return false;
    }
    return true;
}

} // namespace

// Stops once only blanks remain. So "a,\r\n" gives just "a", while "a,,b" gives "a", "" and "b",
// and empty content gives an empty list.
QStringList parseFields(const QString &content)
{
    QStringList fields;
    int pos = 0;
    while (!onlyBlanksFrom(content, pos))
        fields.append(takeField(content, pos));
    return fields;
}

// A name that does not resolve and a file that cannot be opened get different messages. open_ is
// set only after the whole file has been read and decoded.
FieldReader::FieldReader(const QString &name)
{
    path_ = DataPath::resolve(name);
    if (path_.isEmpty()) {
        error_ = QStringLiteral("No se encuentra el archivo %1.").arg(DataPath::shown(name));
        return;
    }
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("No se puede leer el archivo %1.").arg(DataPath::shown(name));
        return;
    }
    content_ = Cp1252::decode(f.readAll());
    open_ = true;
}

bool FieldReader::atEnd() const
{
    // A reader that never opened counts as ended, so next() returns nothing instead of reading
    // empty content.
    return !open_ || onlyBlanksFrom(content_, pos_);
}

std::optional<QString> FieldReader::next()
{
    if (atEnd())
        return std::nullopt;
    return takeField(content_, pos_);
}

std::optional<QStringList> readAllFields(const QString &name, QString *error)
{
    FieldReader reader(name);
    if (!reader.isOpen()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    QStringList fields;
    while (auto f = reader.next())
        fields.append(*f);
    return fields;
}

// Reads from the start on every call. With n = 2, three fields are read, and a file of two fields
// reports "dato número 3". A negative n returns empty and leaves `error` untouched.
std::optional<QString> readField(const QString &name, int n, QString *error)
{
    FieldReader reader(name);
    if (!reader.isOpen()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    for (int i = 0; i <= n; ++i) {
        auto f = reader.next();
        if (!f) {
            if (error)
                *error = QStringLiteral("El archivo %1 no tiene el dato número %2.").arg(DataPath::shown(name)).arg(n + 1);
            return std::nullopt;
        }
        if (i == n)
            return f;
    }
    return std::nullopt;
}

FieldWriter::FieldWriter(const QString &name, Mode mode) : name_(name), mode_(mode)
{
    // Only the name is checked here; no file is opened until commit().
    path_ = DataPath::forWrite(name);
    if (path_.isEmpty()) {
        error_ = QStringLiteral("El nombre de archivo %1 no es válido.").arg(DataPath::shown(name));
        failed_ = true;
    }
}

bool FieldWriter::isOpen() const
{
    return !failed_;
}

bool FieldWriter::writeLine(const QByteArray &line)
{
    if (failed_)
        return false;
    content_ += line;
    content_ += "\r\n";
    return true;
}

// The dereference of encode() below relies on textFieldProblem having already confirmed that every
// character has a byte.
bool FieldWriter::writeText(const QString &text)
{
    const QString problem = textFieldProblem(text);
    if (!problem.isEmpty()) {
        error_ = problem;
        return false;
    }
    return writeLine('"' + *Cp1252::encode(text) + '"');
}

bool FieldWriter::writeBare(const QString &value)
{
    const auto bytes = Cp1252::encode(value);
    // A quote or a comma would change how the value splits when it is read back. The message is
    // textFieldProblem's when it has one, and a generic one otherwise.
    if (!bytes || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char(','))) {
        error_ = textFieldProblem(value).isEmpty() ? QStringLiteral("Valor no válido: %1").arg(value) : textFieldProblem(value);
        return false;
    }
    return writeLine(*bytes);
}

bool FieldWriter::commit()
{
    if (failed_)
        return false;
    DataLock lock(name_);
    if (!lock.acquire(&error_))
        return false;
    // Under the lock the name may now resolve to a file another copy created.
    path_ = DataPath::forWrite(name_);
    QByteArray bytes;
    if (mode_ == Mode::Append) {
        QFile old(path_);
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly)) {
                error_ = QStringLiteral("No se puede leer el archivo %1.").arg(QFileInfo(path_).fileName());
                return false;
            }
            bytes = old.readAll();
            if (old.error() != QFileDevice::NoError) {
                error_ = QStringLiteral("No se puede leer el archivo %1.").arg(QFileInfo(path_).fileName());
                return false;
            }
            // A last line without its line end would glue the first new
            // field onto the last old one.
            if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
                bytes += "\r\n";
        }
    }
    bytes += content_;
    // After a failed replacement, failed_ makes every later write and commit refuse. After a
    // success the buffer is cleared, so a second commit writes the old content again in Append but
    // an empty file in Replace.
    if (!replaceFileContent(path_, bytes, &error_)) {
        failed_ = true;
        return false;
    }
    content_.clear();
    return true;
}

namespace {

// Every text is checked before the writer exists, so one refused text leaves the file untouched.
// This is why the writeText results are not checked. An empty list empties the file in Replace
// mode.
bool writeAll(const QString &name, const QStringList &texts, FieldWriter::Mode mode, QString *error)
{
    for (const QString &t : texts) {
        const QString problem = textFieldProblem(t);
        if (!problem.isEmpty()) {
            if (error)
                *error = problem;
            return false;
        }
    }
    FieldWriter w(name, mode);
    for (const QString &t : texts)
        w.writeText(t);
    if (!w.commit()) {
        if (error)
            *error = w.error();
        return false;
    }
    return true;
}

} // namespace

bool appendTexts(const QString &name, const QStringList &texts, QString *error)
{
    return writeAll(name, texts, FieldWriter::Mode::Append, error);
}

bool copia_auxiliar(const QString &name, const QStringList &texts, QString *error)
{
    return writeAll(name, texts, FieldWriter::Mode::Replace, error);
}

// A name that no longer resolves to a file counts as already removed.
bool removeDataFile(const QString &name, QString *error)
{
    DataLock lock(name);
    if (!lock.acquire(error))
        return false;
    const QString path = DataPath::resolve(name);
    return path.isEmpty() || removeFileDurably(path, error);
}

} // namespace talvo
