#include "sequential_file.h"

#include <optional>

#include "data_path.h"

#include "data_lock.h"
#include "deletion.h"
#include "durable_file.h"
#include "file_io.h"

#include <QFile>
#include <QFileInfo>

namespace talvo {

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves
// undefined, which decode to the C1 control of the same number.
const char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool encodeChar(char16_t c, char *out)
{
    // The five undefined bytes came in as the C1 controls of their number
    // and go back out as the same bytes, so that every byte round-trips.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c < 0xA0 && kHigh[c - 0x80] == 0)) {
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

namespace {

// The first character of `text` a quoted field cannot hold, if any.
std::optional<QChar> unstorable(const QString &text)
{
    for (const QChar c : text) {
        char b;
        if (c == QLatin1Char('"') || !encodeChar(c.unicode(), &b))
            return c;
    }
    return std::nullopt;
}

// "el carácter «Ł» (U+0141)"; a character that shows nothing by its code alone.
QString describeChar(QChar c)
{
    const QString code = QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    if (c.isPrint() && !c.isSpace())
        return QStringLiteral("el carácter «%1» (%2)").arg(c).arg(code);
    return QStringLiteral("un carácter invisible (%1)").arg(code);
}

} // namespace

QString textFieldProblem(const QString &text)
{
    const auto c = unstorable(text);
    if (!c)
        return QString();
    if (*c == QLatin1Char('"'))
        return QStringLiteral("El texto no puede contener comillas dobles (\").");
    return QStringLiteral("El texto contiene %1, que no se puede guardar.").arg(describeChar(*c));
}

namespace {

// A text as a quoted field on a line of its own; the text is storable.
QByteArray quotedLine(const QString &text)
{
    return '"' + *Cp1252::encode(text) + "\"\r\n";
}

} // namespace

QString decodeFileContent(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Cp1252::decode(bytes.mid(3));
    return Cp1252::decode(bytes);
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads one field starting at `pos`; leaves `pos` after its separator.
// `unclosed`, when given, tells whether the field opened a quote that the
// content never closes.
QString takeField(const QString &s, int &pos, bool *unclosed = nullptr)
{
    if (unclosed)
        *unclosed = false;
    const int n = s.size();
    while (pos < n && isBlank(s[pos]))
        ++pos;
    QString field;
    if (pos < n && s[pos] == QLatin1Char('"')) {
        const int close = s.indexOf(QLatin1Char('"'), pos + 1);
        const int end = close < 0 ? n : close;
        if (unclosed)
            *unclosed = close < 0;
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
        if (!isBlank(c) && c != QLatin1Char('\r') && c != QLatin1Char('\n') && c != QChar(0x1A))
            return false;
    }
    return true;
}

} // namespace

namespace {
// Why `name` resolves to no file: a symbolic link whose end is gone may
// stand at its name, which is not a missing file; nor is one on a share
// that does not answer.
QString notFoundMessage(const QString &name)
{
    const QString there = DataPath::forWrite(name);
    const FileFacts f = there.isEmpty() ? FileFacts{ENOENT} : freshFacts(QFile::encodeName(there));
    if (!there.isEmpty() && f.exists() && S_ISLNK(f.mode))
        return QStringLiteral("No se puede leer el archivo %1: %2.")
            .arg(QFileInfo(there).fileName(), describeReadError(ELOOP));
    if (!f.exists() && f.error != ENOENT && f.error != ENOTDIR)
        return QStringLiteral("No se puede leer el archivo %1: %2.")
            .arg(QFileInfo(there).fileName(), describeReadError(f.error, QFileInfo(there).absolutePath()));
    return QStringLiteral("No se encuentra el archivo %1.").arg(DataPath::shown(name));
}
} // namespace

QStringList parseFields(const QString &content)
{
    QStringList fields;
    int pos = 0;
    while (!onlyBlanksFrom(content, pos))
        fields.append(takeField(content, pos));
    return fields;
}

namespace {

// Reads the data file `name` whole: opened as it is spelled, which on a
// share answers whether it is there in the same round trip, and looked for
// in another letter case only when nothing stands so. `path` receives the
// file's path.
bool readNamed(const QString &name, QString *path, QByteArray *bytes, QString *why)
{
    *path = DataPath::spelled(name);
    bool missing = false;
    if (!path->isEmpty() && !readFileContent(*path, bytes, why, &missing))
        return false;
    if (!path->isEmpty() && !missing)
        return true;
    const QString other = DataPath::resolve(name);
    if (other.isEmpty() || other == *path) {
        *why = notFoundMessage(name);
        return false;
    }
    *path = other;
    return readFileContent(other, bytes, why);
}

} // namespace

FieldReader::FieldReader(const QString &name)
{
    QByteArray bytes;
    if (!readNamed(name, &path_, &bytes, &error_))
        return;
    content_ = decodeFileContent(bytes);
    open_ = true;
}

bool FieldReader::atEnd() const
{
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

std::optional<QByteArray> readDataFile(const QString &name, QString *error)
{
    QString path;
    QString why;
    QByteArray bytes;
    if (readNamed(name, &path, &bytes, &why))
        return bytes;
    if (error)
        *error = why;
    return std::nullopt;
}

QStringList fieldsOfContent(const QByteArray &bytes)
{
    return parseFields(decodeFileContent(bytes));
}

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
                *error =
                    QStringLiteral("El archivo %1 no tiene el dato número %2.").arg(DataPath::shown(name)).arg(n + 1);
            return std::nullopt;
        }
        if (i == n)
            return f;
    }
    return std::nullopt;
}

FieldWriter::FieldWriter(const QString &name, Mode mode) : name_(name), mode_(mode)
{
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

bool FieldWriter::writeText(const QString &text)
{
    const QString problem = textFieldProblem(text);
    if (!problem.isEmpty()) {
        error_ = problem;
        return false;
    }
    if (failed_)
        return false;
    written_.append(text);
    content_ += quotedLine(text);
    return true;
}

bool FieldWriter::writeBare(const QString &value)
{
    const auto bytes = Cp1252::encode(value);
    if (!bytes || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char(','))) {
        error_ = textFieldProblem(value).isEmpty() ? QStringLiteral("Valor no válido: %1").arg(value)
                                                   : textFieldProblem(value);
        return false;
    }
    written_.append(value);
    return writeLine(*bytes);
}

namespace {

const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// What readers skip at the end of a file: blanks, line ends and the Ctrl-Z
// old DOS and Windows editors end a text file with.
bool isEndByte(char b)
{
    return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\x1A';
}

// True when `content` ends inside a quote that it never closes.
bool endsInsideQuotes(const QString &content)
{
    int pos = 0;
    bool unclosed = false;
    while (!onlyBlanksFrom(content, pos))
        takeField(content, pos, &unclosed);
    return unclosed;
}

} // namespace

bool FieldWriter::commit()
{
    return commitOn(nullptr);
}

bool FieldWriter::commitAfter(const QByteArray &old)
{
    return commitOn(&old);
}

bool FieldWriter::commitOn(const QByteArray *known)
{
    if (failed_)
        return false;
    // A file of a list whose lock this thread holds is written under it.
    std::optional<DataLock> lock;
    if (!DataLock::heldHere(name_)) {
        lock.emplace(name_);
        if (!lock->acquire(&error_))
            return false;
    }
    // Under the lock the name may now resolve to a file another copy created.
    path_ = DataPath::forWrite(name_);
    if (known)
        return store(*known);
    if (mode_ != Mode::Append)
        return store(QByteArray());
    // Whether the file is there is asked by opening it, of the server: a
    // look-up alone may be answered from what this computer remembers.
    QByteArray old;
    bool missing = false;
    if (!readFileContent(path_, &old, &error_, &missing))
        return false;
    return store(old);
}

namespace {

// What an append of `content` after `old` gives. What readers skip at the
// end of the old file (a Ctrl-Z, blank lines, a line of blanks, all of it
// after a lone byte-order mark) is dropped: appended after it, a blank line
// would read as an empty field before the new ones. The line end that closes
// the last old line is kept, so the old records stay byte for byte.
QByteArray appended(const QByteArray &old, const QByteArray &content)
{
    const qsizetype start = old.startsWith(kByteOrderMark) ? kByteOrderMark.size() : 0;
    qsizetype end = old.size();
    while (end > start && isEndByte(old[end - 1]))
        --end;
    if (end == start)
        return old.left(start) + content;
    qsizetype keep = end;
    while (keep < old.size() && (old[keep] == ' ' || old[keep] == '\t'))
        ++keep;
    if (keep < old.size() && old[keep] == '\r') {
        ++keep;
        if (keep < old.size() && old[keep] == '\n')
            ++keep;
        return old.left(keep) + content;
    }
    if (keep < old.size() && old[keep] == '\n')
        return old.left(keep + 1) + content;
    // A last line without its line end would glue the first new field onto
    // the last old one.
    return old.left(end) + "\r\n" + content;
}

// The refusal of an append onto `old`, naming what is wrong with its end.
QString appendRefusal(const QString &name, const QByteArray &old)
{
    QString cause;
    const QByteArray kept = appended(old, QByteArray());
    if (endsInsideQuotes(decodeFileContent(old)))
        cause = QStringLiteral("su último dato abre unas comillas que no se cierran, y lo añadido quedaría dentro "
                               "de ellas");
    else if (kept.trimmed().endsWith(','))
        cause = QStringLiteral("termina en una coma, y lo añadido se leería detrás de un dato vacío");
    else
        cause = QStringLiteral("termina de un modo en que lo añadido no se leería como se escribe");
    return QStringLiteral("No se ha añadido nada al archivo %1: %2. El archivo conserva su contenido anterior; "
                          "corríjalo antes de repetir la operación.")
        .arg(DataPath::shown(name), cause);
}

// A file that ends badly (a quote never closed, a cut after a comma) reads
// well on its own but would swallow or shift what follows it: an append is
// made only when the file then reads back as its old fields and the new ones.
bool readsBack(const QByteArray &old, const QByteArray &bytes, const QStringList &texts)
{
    return fieldsOfContent(bytes) == fieldsOfContent(old) + texts;
}

} // namespace

namespace {

// Why a write of the file `name` would be refused before any byte reaches
// the disk; empty when it would go ahead.
QString pathProblem(const QString &name)
{
    const QString path = DataPath::forWrite(name);
    if (path.isEmpty())
        return QStringLiteral("El nombre de archivo %1 no es válido.").arg(DataPath::shown(name));
    return replaceProblem(path);
}

} // namespace

QString appendProblem(const QString &name, const QByteArray &old, const QStringList &texts)
{
    const QString path = pathProblem(name);
    if (!path.isEmpty())
        return path;
    QByteArray content;
    for (const QString &t : texts) {
        const QString problem = textFieldProblem(t);
        if (!problem.isEmpty())
            return problem;
        content += quotedLine(t);
    }
    return readsBack(old, appended(old, content), texts) ? QString() : appendRefusal(name, old);
}

bool FieldWriter::store(const QByteArray &old)
{
    QByteArray bytes = content_;
    if (mode_ == Mode::Append && !old.isEmpty()) {
        bytes = appended(old, content_);
        if (!readsBack(old, bytes, written_)) {
            error_ = appendRefusal(name_, old);
            return false;
        }
    }
    if (!replaceFileContent(path_, bytes, &error_)) {
        failed_ = true;
        return false;
    }
    content_.clear();
    written_.clear();
    return true;
}

namespace {

// Why the file `name` cannot hold `texts`, one quoted field each; empty when it can.
QString fieldsProblem(const QString &name, const QStringList &texts)
{
    for (int i = 0; i < texts.size(); ++i) {
        if (const auto c = unstorable(texts[i]))
            return QStringLiteral("No se puede guardar el archivo %1: su dato número %2 contiene %3, que el "
                                  "archivo no puede guardar. El archivo conserva su contenido anterior.")
                .arg(DataPath::shown(name))
                .arg(i + 1)
                .arg(*c == QLatin1Char('"') ? QStringLiteral("unas comillas dobles (\")") : describeChar(*c));
    }
    return QString();
}

bool writeAll(const QString &name, const QStringList &texts, FieldWriter::Mode mode, QString *error,
              const QByteArray *old = nullptr)
{
    const QString problem = fieldsProblem(name, texts);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    FieldWriter w(name, mode);
    for (const QString &t : texts)
        w.writeText(t);
    if (!(old ? w.commitAfter(*old) : w.commit())) {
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

bool appendTexts(const QString &name, const QByteArray &old, const QStringList &texts, QString *error)
{
    return writeAll(name, texts, FieldWriter::Mode::Append, error, &old);
}

QString rewriteProblem(const QString &name, const QStringList &texts)
{
    const QString path = pathProblem(name);
    return path.isEmpty() ? fieldsProblem(name, texts) : path;
}

bool copia_auxiliar(const QString &name, const QStringList &texts, QString *error)
{
    return writeAll(name, texts, FieldWriter::Mode::Replace, error);
}

bool removeDataFile(const QString &name, QString *error)
{
    std::optional<DataLock> lock;
    if (!DataLock::heldHere(name)) {
        lock.emplace(name);
        if (!lock->acquire(error))
            return false;
    }
    const QString path = DataPath::resolve(name);
    return path.isEmpty() || removeFileDurably(path, error);
}

} // namespace talvo
