#include "change_plan.h"

#include "app/storage/data_path.h"
#include "app/storage/deletion.h"
#include "app/storage/sequential_file.h"

namespace talvo::editor {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

Escritura reescritura(const QString &file, const QStringList &fields, bool created)
{
    return {file, fields, false, QByteArray(), created, QString()};
}

Escritura adicion(const QString &file, const QStringList &fields, const QByteArray &old, bool created)
{
    return {file, fields, true, old, created, QString()};
}

Escritura textoNuevo(const QString &file, const QString &name, const QString &text, bool created)
{
    return {file, {text}, false, QByteArray(), created, name};
}

namespace {

// What the file layer says when a change of one file left it as it was. A
// change of several files that stopped after storing some of them must not
// say so of the whole change.
const QString kNadaCambiado = QStringLiteral("No se ha cambiado nada");

// `text` without its sentence saying that nothing changed; advice that the
// sentence went on with ("...; repita la operaci\u00F3n.") stays, as a
// sentence of its own.
QString sinNadaCambiado(QString text)
{
    for (int at = text.indexOf(kNadaCambiado); at >= 0; at = text.indexOf(kNadaCambiado, at)) {
        int end = at + int(kNadaCambiado.size());
        const bool goesOn = end < text.size() && text[end] == QLatin1Char(';');
        if (end < text.size() && (goesOn || text[end] == QLatin1Char('.')))
            ++end;
        while (end < text.size() && text[end] == QLatin1Char(' '))
            ++end;
        text.remove(at, end - at);
        if (goesOn && at < text.size())
            text[at] = text[at].toUpper();
    }
    return text.trimmed();
}

// "el archivo A" or "los archivos A, B y C", by their names in the folder.
QString archivosNombrados(const QStringList &files)
{
    QStringList names;
    for (const QString &f : files)
        names.append(f.section(QLatin1Char('\\'), -1));
    if (names.size() == 1)
        return QStringLiteral("el archivo %1").arg(names.first());
    const QString last = names.takeLast();
    return QStringLiteral("los archivos %1 y %2").arg(names.join(QStringLiteral(", ")), last);
}

// After a write of `plan` failed (at `failed`; plan.size() for the final
// removal), what the change wrote stays only where something needs it:
// before the list is switched, a file the change created is removed again
// when nothing it keeps names it (a page list it created names nothing that
// was there before; a new text file is named only by a page list that stays
// written). A file that existed before is never removed. `error`, the failed
// step's own message, becomes the change's: it names exactly the files that
// stay changed, and says that nothing changed only when that is true.
bool deshaceCreados(const std::vector<Escritura> &plan, size_t failed, QString *error)
{
    std::vector<char> kept(failed, 1);
    if (failed < plan.size()) {
        const auto named = [&](const QString &name) {
            for (size_t i = 0; i < failed; ++i) {
                if (kept[i] && plan[i].nombre.isEmpty() && plan[i].fields.contains(name))
                    return true;
            }
            return false;
        };
        for (size_t i = failed; i-- > 0;) {
            const Escritura &w = plan[i];
            // A removal that fails too leaves the file, which is then said
            // to stay; why it failed would only repeat the first fault.
            if (w.created && (w.nombre.isEmpty() || !named(w.nombre)) && talvo::removeDataFile(w.file))
                kept[i] = 0;
        }
    }
    QStringList stays;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (kept[i])
            stays.append(plan[i].file);
    }
    if (!error)
        return false;
    if (stays.isEmpty()) {
        if (!error->contains(kNadaCambiado))
            *error += QLatin1Char(' ') + kNadaCambiado + QLatin1Char('.');
        return false;
    }
    *error = sinNadaCambiado(*error)
             + QStringLiteral(" Antes del fallo, este cambio ya hab\u00EDa guardado %1.").arg(archivosNombrados(stays));
    return false;
}

} // namespace

bool ejecuta(const std::vector<Escritura> &plan, const QString &removal, QString *error)
{
    for (const Escritura &w : plan) {
        const QString problem =
            w.append ? talvo::appendProblem(w.file, w.old, w.fields) : talvo::rewriteProblem(w.file, w.fields);
        if (!problem.isEmpty())
            return fail(error, problem);
    }
    if (!removal.isEmpty()) {
        const QString path = talvo::DataPath::resolve(removal);
        const QString problem = path.isEmpty() ? QString() : talvo::removalProblem(path);
        if (!problem.isEmpty())
            return fail(error, problem + QLatin1Char(' ') + kNadaCambiado + QLatin1Char('.'));
    }
    for (size_t i = 0; i < plan.size(); ++i) {
        const Escritura &w = plan[i];
        const bool done = w.append ? talvo::appendTexts(w.file, w.old, w.fields, error)
                                   : talvo::copia_auxiliar(w.file, w.fields, error);
        if (!done)
            return deshaceCreados(plan, i, error);
    }
    if (!removal.isEmpty() && !talvo::removeDataFile(removal, error))
        return deshaceCreados(plan, plan.size(), error);
    return true;
}

} // namespace talvo::editor
