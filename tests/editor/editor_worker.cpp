// One change of the tools editor's files, named on the command line and made
// in the working directory, as the editor makes it. The data-safety tests run
// it as a child process that they stop or make fail at a chosen disk step
// (see disk_faults.h), or two at once.
//
//   add-term NAME TEXT PAGES          PAGES: page numbers joined by commas
//   modify-term OLD NAME TEXT PAGES
//   delete-term NAME
//   add-ref NAME TEXT PAGES
//   modify-ref OLD NAME TEXT PAGES
//   delete-ref NAME
//   add-question TOPIC F1 F2 F3 F4
//   change-question TOPIC POSITION F1 F2 F3 F4
//   delete-question TOPIC POSITION
//   rounds PREFIX COUNT               COUNT times: a term "PREFIX n" on pages
//                                     3 and 7, and a question to topic 1, with
//                                     a short pause after each round as
//                                     between two clicks
//   add-question-loop TOPIC PREFIX COUNT   adds "¿PREFIX n?" COUNT times
//   delete-first-loop TOPIC COUNT          deletes the first question COUNT times
// The loops print "ok N" or "fail N<tab>why" for each change and exit 0.
//
// Exit code 0 when the change is stored, 1 (with the message on standard
// error) when it is refused or fails, 2 for a command line it does not know.
#include "disk_faults.h"

#include "editor/editor_files.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <cstdio>

namespace {

QStringList pagesOf(const QString &joined)
{
    return joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

editor::Pregunta questionOf(const QStringList &fields)
{
    editor::Pregunta q;
    for (int k = 0; k < 4; ++k)
        q.campos[size_t(k)] = fields.value(k);
    return q;
}

int usage()
{
    std::fprintf(stderr, "usage: editor_worker <operation> <arguments...>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    talvo::test::installLockOptions(args);
    talvo::test::installWorkerFaults(args);
    if (args.isEmpty())
        return usage();
    const QString op = args.takeFirst();
    const bool term = op.endsWith(QLatin1String("-term"));
    const editor::ListaNombrada files = term ? editor::glosario() : editor::bibliografia();
    QString error;
    bool ok = false;
    if ((op == QLatin1String("add-term") || op == QLatin1String("add-ref")) && args.size() == 3) {
        ok = files.anade(args[0], args[1], pagesOf(args[2]), &error);
    } else if ((op == QLatin1String("modify-term") || op == QLatin1String("modify-ref")) && args.size() == 4) {
        ok = files.modifica(args[0], args[1], args[2], pagesOf(args[3]), &error);
    } else if ((op == QLatin1String("delete-term") || op == QLatin1String("delete-ref")) && args.size() == 1) {
        ok = files.elimina(args[0], &error);
    } else if (op == QLatin1String("add-question") && args.size() == 5) {
        ok = editor::ArchivoPreguntas(args[0].toInt()).anade(questionOf(args.mid(1)), &error);
    } else if (op == QLatin1String("change-question") && args.size() == 6) {
        ok = editor::ArchivoPreguntas(args[0].toInt()).cambia(args[1].toInt(), questionOf(args.mid(2)), &error);
    } else if (op == QLatin1String("delete-question") && args.size() == 2) {
        ok = editor::ArchivoPreguntas(args[0].toInt()).elimina(args[1].toInt(), &error);
    } else if (op == QLatin1String("rounds") && args.size() == 2) {
        ok = true;
        const int count = args[1].toInt();
        for (int n = 0; ok && n < count; ++n) {
            const QString name = QStringLiteral("%1 %2").arg(args[0]).arg(n);
            ok = editor::glosario().anade(name, QStringLiteral("Definición de %1").arg(name), {"3", "7"}, &error)
                && editor::ArchivoPreguntas(1).anade(
                       questionOf({QStringLiteral("¿%1?").arg(name), QStringLiteral("Sí"), QStringLiteral("No"),
                                   QStringLiteral("Tal vez")}),
                       &error);
            QThread::msleep(5);
        }
    } else if ((op == QLatin1String("add-question-loop") && args.size() == 3)
               || (op == QLatin1String("delete-first-loop") && args.size() == 2)) {
        const editor::ArchivoPreguntas file(args[0].toInt());
        const bool adding = op.startsWith(QLatin1String("add"));
        const int count = args.last().toInt();
        for (int n = 0; n < count; ++n) {
            const QString name = adding ? QStringLiteral("¿%1 %2?").arg(args[1]).arg(n) : QString::number(n);
            QString why;
            const bool done = adding ? file.anade(questionOf({name, QStringLiteral("Sí"), QStringLiteral("No"),
                                                              QStringLiteral("Tal vez")}),
                                                  &why)
                                     : file.elimina(1, &why);
            const QByteArray line = done ? "ok " + name.toUtf8() + '\n'
                                         : "fail " + name.toUtf8() + '\t' + why.simplified().toUtf8() + '\n';
            std::fputs(line.constData(), stdout);
            std::fflush(stdout);
        }
        return 0;
    } else {
        return usage();
    }
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
