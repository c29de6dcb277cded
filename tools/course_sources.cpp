/*
 * Parses the plain-text course sources (page titles, glossary terms, references and quiz
 * questions) into lists, collecting problems as "file:line: message" strings instead of stopping
 * at the first one. Glossary, reference and question files are first split by blocks() into groups
 * of nonblank, trimmed lines separated by blank lines, and each line keeps its 1-based number for
 * messages. Each parser checks its texts with checkField or checkName and its page lines with
 * parsePages, and readSource supplies the content. The errors list must be non-null, since every
 * check appends to it directly.
 */
#include "course_sources.h"

#include "app/storage/data_path.h"
#include "app/storage/sequential_file.h"

#include <QFile>
#include <QRegularExpression>

namespace talvo::tools {

namespace {

// Pairs trimmed text with its 1-based line number in the source, so messages can point at it.
struct Line {
    int number;
    QString text;
};

// Runs of blank or whitespace-only lines end a block without making empty ones, so every returned
// block has at least one line; callers rely on this when they read b.first().
QList<QList<Line>> blocks(const QString &content)
{
    QList<QList<Line>> out;
    QList<Line> current;
    QString text = content;
    // A leading byte-order mark would otherwise stick to the first line's text.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString t = lines[i];
        if (t.endsWith(QLatin1Char('\r')))
            t.chop(1);
        if (t.trimmed().isEmpty()) {
            if (!current.isEmpty())
                out << current;
            current.clear();
        } else {
            current << Line{i + 1, t.trimmed()};
        }
    }
    if (!current.isEmpty())
        out << current;
    return out;
}

// For example, where("terms.txt", 12) gives "terms.txt:12: ".
QString where(const QString &file, int line)
{
    return QStringLiteral("%1:%2: ").arg(file).arg(line);
}

// A text that becomes one quoted field of a data file.
void checkField(const QString &text, const QString &file, int line, const QString &what, QStringList *errors)
{
    // An empty text is reported and is still passed to textFieldProblem, which may add a second
    // message for the same line.
    if (text.isEmpty())
        *errors << where(file, line) + QStringLiteral("empty %1").arg(what);
    const QString problem = talvo::textFieldProblem(text);
    if (!problem.isEmpty())
        *errors << where(file, line) + what + QStringLiteral(": ") + problem;
}

// A name that becomes part of a file name.
void checkName(const QString &name, const QString &file, int line, const QString &what, QStringList *errors)
{
    // A name must pass both the field check and the file-name component check, so one name can
    // raise several messages.
    checkField(name, file, line, what, errors);
    if (!talvo::DataPath::isSafeComponent(name))
        *errors << where(file, line) + QStringLiteral("%1 \"%2\" cannot be part of a file name").arg(what, name);
}

// Accepts "páginas" or "paginas" in any case. For example, "Páginas: 3, 7, 3" gives [3, 7] with
// the repeat dropped silently, and "páginas:" alone gives an empty list without error. Bad entries
// are reported and skipped while the others are kept.
QList<int> parsePages(const Line &line, const QString &file, QStringList *errors)
{
    static const QRegularExpression re(QStringLiteral("^p[áa]ginas\\s*:\\s*(.*)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    QList<int> pages;
    const auto m = re.match(line.text);
    if (!m.hasMatch()) {
        *errors << where(file, line.number) + QStringLiteral("expected \"páginas: n, m\", found \"%1\"").arg(line.text);
        return pages;
    }
    const QString list = m.captured(1).trimmed();
    if (list.isEmpty())
        return pages;
    for (const QString &part : list.split(QLatin1Char(','))) {
        bool ok;
        const int n = part.trimmed().toInt(&ok);
        // Valid pages run from 0 to kPages - 1.
        if (!ok || n < 0 || n >= kPages)
            *errors << where(file, line.number) + QStringLiteral("\"%1\" is not a page 0..150").arg(part.trimmed());
        else if (!pages.contains(n))
            pages << n;
    }
    return pages;
}

} // namespace

// Keeps the text after the first dash, trimmed: "12 - Intro - part" gives "Intro - part", and a
// title without a dash comes back whole but trimmed.
QString titleText(const QString &title)
{
    const int dash = title.indexOf(QLatin1Char('-'));
    return (dash < 0 ? title : title.mid(dash + 1)).trimmed();
}

// exists may be null. When the file cannot be opened, the result is an empty string and *exists is
// false, so a caller can tell a missing file from an empty one.
QString readSource(const QString &path, bool *exists)
{
    QFile f(path);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (exists)
        *exists = ok;
    if (!ok)
        return QString();
    QString s = QString::fromUtf8(f.readAll());
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    return s;
}

QStringList parseTitles(const QString &content, const QString &file, QStringList *errors)
{
    QStringList titles;
    QStringList lines = content.split(QLatin1Char('\n'));
    // Dropping trailing blank lines stops a final newline from counting as a title; blank lines
    // inside the file still count and are reported as empty.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        checkField(t, file, i + 1, QStringLiteral("title"), errors);
        // Every line is kept even when it is bad, so titles[i] stays the text of line i + 1.
        titles << t;
    }
    if (titles.size() != kPages)
        *errors << QStringLiteral("%1: %2 titles, the course has %3 pages").arg(file).arg(titles.size()).arg(kPages);
    return titles;
}

QList<GlossaryTerm> parseGlossary(const QString &content, const QString &file, QStringList *errors)
{
    QList<GlossaryTerm> terms;
    QStringList seen;
    for (const auto &b : blocks(content)) {
        // A wrong-sized block is reported at its first line and skipped entirely.
        if (b.size() != 3) {
            *errors << where(file, b.first().number)
                           + QStringLiteral("a term is three lines (term, definition, páginas: ...), found %1")
                                 .arg(b.size());
            continue;
        }
        GlossaryTerm t;
        // The term is uppercased before both checks, so "Atom" and "ATOM" clash as duplicates.
        t.term = b[0].text.toUpper();
        t.definition = b[1].text;
        checkName(t.term, file, b[0].number, QStringLiteral("term"), errors);
        checkField(t.definition, file, b[1].number, QStringLiteral("definition"), errors);
        t.pages = parsePages(b[2], file, errors);
        // A repeated term is reported but still appended.
        if (seen.contains(t.term))
            *errors << where(file, b[0].number) + QStringLiteral("term \"%1\" given twice").arg(t.term);
        seen << t.term;
        terms << t;
    }
    return terms;
}

QList<Reference> parseReferences(const QString &content, const QString &file, QStringList *errors)
{
    QList<Reference> refs;
    QStringList seen;
    for (const auto &b : blocks(content)) {
        if (b.size() < 3) {
            *errors << where(file, b.first().number)
                           + QStringLiteral("a reference is a name, its citation lines and \"páginas: ...\"");
            continue;
        }
        Reference r;
        r.name = b[0].text.toUpper();
        checkName(r.name, file, b[0].number, QStringLiteral("reference name"), errors);
        // Every line between the name and the last line is a citation: a three-line block has one,
        // a five-line block has three.
        for (int i = 1; i + 1 < b.size(); ++i) {
            checkField(b[i].text, file, b[i].number, QStringLiteral("citation"), errors);
            r.lines << b[i].text;
        }
        r.pages = parsePages(b.last(), file, errors);
        if (seen.contains(r.name))
            *errors << where(file, b[0].number) + QStringLiteral("reference \"%1\" given twice").arg(r.name);
        seen << r.name;
        refs << r;
    }
    return refs;
}

QList<Question> parseQuestions(const QString &content, const QString &file, QStringList *errors)
{
    QList<Question> out;
    for (const auto &b : blocks(content)) {
        if (b.size() != 4) {
            *errors << where(file, b.first().number)
                           + QStringLiteral(
                                 "a question is four lines (question, right answer, two wrong answers), found %1")
                                 .arg(b.size());
            continue;
        }
        bool ok = true;
        for (const Line &l : b) {
            // Comparing the error count before and after each line tells whether that line added
            // any message.
            const int before = errors->size();
            checkField(l.text, file, l.number, QStringLiteral("question field"), errors);
            if (l.text.size() > 250)
                *errors << where(file, l.number) + QStringLiteral("longer than 250 characters");
            ok = ok && errors->size() == before;
        }
        // A question is dropped if any of its four lines failed; the fields stay in file order:
        // question, right answer, then two wrong answers.
        if (ok)
            out << Question{b[0].text, b[1].text, b[2].text, b[3].text};
    }
    return out;
}

} // namespace talvo::tools
