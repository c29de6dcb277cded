#include "editor_files.h"

#include "app/data_path.h"
#include "app/sequential_file.h"

#include <QCollator>
#include <QFile>
#include <QLocale>
#include <utility>

namespace editor {

// ---- Cleaning -----------------------------------------------------------------

QString primera_linea(const QString &text)
{
    const int lf = text.indexOf(QLatin1Char('\n'));
    if (lf < 0)
        return text;
    int end = lf;
    if (end > 0 && text[end - 1] == QLatin1Char('\r'))
        --end;
    return text.left(end);
}

QString sin_comillas(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char('"'));
    return s;
}

QString sin_blancos(const QString &text)
{
    int start = 0;
    int end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString mayusculas(const QString &text)
{
    return text.toUpper();
}

QString aTextoGuardado(const QString &shown)
{
    QString s = shown;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

QString aTextoMostrado(const QString &stored)
{
    QString s = stored;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// ---- Order ----------------------------------------------------------------------

namespace {
const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::Spanish, QLocale::Spain));
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        return col;
    }();
    return c;
}
} // namespace

bool ordenAntes(const QString &a, const QString &b)
{
    return collator().compare(a, b) < 0;
}

int posicionOrdenada(const QStringList &sorted, const QString &text)
{
    int i = 0;
    while (i < sorted.size() && !ordenAntes(text, sorted[i]))
        ++i;
    return i;
}

// ---- Names ------------------------------------------------------------------------

QString problemaNombre(const QString &name, const QString &prefix)
{
    if (!talvo::DataPath::isSafeComponent(name))
        return QStringLiteral("El nombre \u00AB%1\u00BB no se puede usar: no puede ser \u00AB.\u00BB ni \u00AB..\u00BB "
                              "ni contener los caracteres \\ / : * ? < > | ni caracteres de control.")
            .arg(name);
    const QString problem = talvo::textFieldProblem(name);
    if (!problem.isEmpty())
        return problem;
    // The name's own file must be a name the file system accepts.
    if ((prefix + name + QStringLiteral(".txt")).toUtf8().size() > 255)
        return QStringLiteral("El nombre \u00AB%1\u00BB es demasiado largo.").arg(name);
    return QString();
}

// ---- Named lists ------------------------------------------------------------------

QString ListaNombrada::archivoLista() const
{
    return n_.carpeta + n_.lista;
}

QString ListaNombrada::archivoTexto(const QString &name) const
{
    return n_.carpeta + n_.prefijoTexto + name + QStringLiteral(".txt");
}

QString ListaNombrada::archivoPagina(int page) const
{
    return n_.carpeta + n_.prefijoPagina + QString::number(page) + QStringLiteral(".txt");
}

std::optional<QStringList> ListaNombrada::nombres(QString *error) const
{
    if (!talvo::DataPath::exists(archivoLista()))
        return QStringList();
    return talvo::readAllFields(archivoLista(), error);
}

std::optional<QString> ListaNombrada::texto(const QString &name, QString *error) const
{
    return talvo::readField(archivoTexto(name), 0, error);
}

QStringList ListaNombrada::paginas(const QString &name, QString *error) const
{
    QStringList pages;
    for (int n = kPrimeraPagina; n <= kUltimaPagina; ++n) {
        const QString file = archivoPagina(n);
        if (!talvo::DataPath::exists(file))
            continue;
        QString problem;
        const auto fields = talvo::readAllFields(file, &problem);
        if (!fields) {
            if (error && error->isEmpty())
                *error = problem;
            continue;
        }
        for (const QString &f : *fields) {
            if (f == name)
                pages.append(QString::number(n));
        }
    }
    return pages;
}

bool ListaNombrada::quitaDe(const QString &file, const QString &key, QString *error) const
{
    if (!talvo::DataPath::exists(file))
        return true; // nothing stored there, nothing to remove
    const auto fields = talvo::readAllFields(file, error);
    if (!fields)
        return false;
    QStringList kept;
    for (const QString &f : *fields) {
        if (f != key)
            kept.append(f);
    }
    if (kept.size() == fields->size())
        return true;
    return talvo::copia_auxiliar(file, kept, error);
}

bool ListaNombrada::elimina(const QString &key, const QStringList &pages, QString *error) const
{
    if (!quitaDe(archivoLista(), key, error))
        return false;
    for (const QString &p : pages) {
        if (!quitaDe(archivoPagina(p.toInt()), key, error))
            return false;
    }
    const QString path = talvo::DataPath::resolve(archivoTexto(key));
    if (!path.isEmpty() && !QFile::remove(path)) {
        if (error)
            *error = QStringLiteral("No se puede borrar el archivo %1.").arg(archivoTexto(key));
        return false;
    }
    return true;
}

bool ListaNombrada::anade(const QString &name, const QString &text, const QStringList &pages, QString *error) const
{
    // Everything is checked before the first file is touched.
    for (const QString &t : {name, text}) {
        const QString problem = talvo::textFieldProblem(t);
        if (!problem.isEmpty()) {
            if (error)
                *error = problem;
            return false;
        }
    }
    if (!talvo::appendTexts(archivoLista(), {name}, error))
        return false;
    for (const QString &p : pages) {
        if (!talvo::appendTexts(archivoPagina(p.toInt()), {name}, error))
            return false;
    }
    // The text is the file's only record: a file left behind by an earlier
    // name is replaced, never appended to (a second record is never read).
    return talvo::copia_auxiliar(archivoTexto(name), {text}, error);
}

ListaNombrada glosario()
{
    return ListaNombrada({QStringLiteral("Herramientas\\glosario\\"), QStringLiteral("glosario.txt"),
                          QStringLiteral("Termino_"), QStringLiteral("terminos_pagina_")});
}

ListaNombrada bibliografia()
{
    return ListaNombrada({QStringLiteral("Herramientas\\bibliografia\\"), QStringLiteral("bibliografia.txt"),
                          QStringLiteral("biblio_"), QStringLiteral("biblio_pagina_")});
}

QString letraDe(const QString &term)
{
    if (term.isEmpty())
        return QString();
    const QChar c = term[0];
    switch (c.unicode()) {
    case 0x00C1: return QStringLiteral("A");
    case 0x00C9: return QStringLiteral("E");
    case 0x00CD: return QStringLiteral("I");
    case 0x00D3: return QStringLiteral("O");
    case 0x00DA: return QStringLiteral("U");
    case 0x00D1: return QStringLiteral("\u00D1");
    default: break;
    }
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
        return QString(c);
    return QString();
}

QStringList terminosDeLetra(const QStringList &terms, const QString &letter)
{
    QString accented;
    if (letter == QLatin1String("A"))
        accented = QStringLiteral("\u00C1");
    else if (letter == QLatin1String("E"))
        accented = QStringLiteral("\u00C9");
    else if (letter == QLatin1String("I"))
        accented = QStringLiteral("\u00CD");
    else if (letter == QLatin1String("O"))
        accented = QStringLiteral("\u00D3");
    else if (letter == QLatin1String("U"))
        accented = QStringLiteral("\u00DA");
    QStringList out;
    for (const QString &t : terms) {
        const QString first = t.left(1);
        if (!first.isEmpty() && (first == letter || (!accented.isEmpty() && first == accented)))
            out.append(t);
    }
    return out;
}

// ---- Questions -----------------------------------------------------------------------

QString ArchivoPreguntas::nombre() const
{
    return QStringLiteral("Herramientas\\test\\tema%1.txt").arg(tema_);
}

std::optional<QStringList> ArchivoPreguntas::camposEnteros(QString *error) const
{
    if (!talvo::DataPath::exists(nombre()))
        return QStringList();
    return talvo::readAllFields(nombre(), error);
}

namespace {
QString incompleto(const QString &file)
{
    return QStringLiteral("El archivo %1 termina con una pregunta incompleta. "
                          "No se modificar\u00E1 hasta que se corrija.")
        .arg(file);
}
} // namespace

std::optional<std::vector<Pregunta>> ArchivoPreguntas::lee(QString *problem) const
{
    const auto fields = camposEnteros(problem);
    if (!fields)
        return std::nullopt;
    std::vector<Pregunta> out;
    for (int i = 0; i + 4 <= fields->size(); i += 4) {
        Pregunta q;
        for (int k = 0; k < 4; ++k)
            q.campos[size_t(k)] = fields->at(i + k);
        out.push_back(q);
    }
    if (problem && fields->size() % 4 != 0)
        *problem = incompleto(nombre());
    return out;
}

namespace {
QString problemaPregunta(const Pregunta &q)
{
    for (const QString &f : q.campos) {
        const QString problem = talvo::textFieldProblem(f);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

QStringList camposDe(const Pregunta &q)
{
    return QStringList(q.campos.begin(), q.campos.end());
}
} // namespace

bool ArchivoPreguntas::anade(const Pregunta &q, QString *error) const
{
    if (!camposEscribibles(problemaPregunta(q), error))
        return false;
    return talvo::appendTexts(nombre(), camposDe(q), error);
}

std::optional<QStringList> ArchivoPreguntas::camposEscribibles(QString problem, QString *error) const
{
    const auto fields = camposEnteros(&problem);
    if (!fields || !problem.isEmpty() || fields->size() % 4 != 0) {
        if (error)
            *error = problem.isEmpty() ? incompleto(nombre()) : problem;
        return std::nullopt;
    }
    return fields;
}

std::optional<QStringList> ArchivoPreguntas::camposConPregunta(int position, QString problem, QString *error) const
{
    const auto fields = camposEscribibles(std::move(problem), error);
    if (!fields)
        return std::nullopt;
    if (position < 1 || position * 4 > fields->size()) {
        if (error)
            *error = QStringLiteral("El archivo %1 no tiene la pregunta %2.").arg(nombre()).arg(position);
        return std::nullopt;
    }
    return fields;
}

bool ArchivoPreguntas::cambia(int position, const Pregunta &q, QString *error) const
{
    const auto fields = camposConPregunta(position, problemaPregunta(q), error);
    if (!fields)
        return false;
    QStringList out = *fields;
    for (int k = 0; k < 4; ++k)
        out[(position - 1) * 4 + k] = q.campos[size_t(k)];
    return talvo::copia_auxiliar(nombre(), out, error);
}

bool ArchivoPreguntas::elimina(int position, QString *error) const
{
    const auto fields = camposConPregunta(position, QString(), error);
    if (!fields)
        return false;
    QStringList out = *fields;
    out.erase(out.begin() + (position - 1) * 4, out.begin() + position * 4);
    return talvo::copia_auxiliar(nombre(), out, error);
}

} // namespace editor
