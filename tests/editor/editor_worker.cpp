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
// A change or deletion acts on what a seat showed: the operations above load
// the question (or the term, the reference) just before they act. A seat
// that shows it first and acts later, as the administrator does:
//   seat-change TOPIC POSITION F1 F2 F3 F4
//   seat-delete TOPIC POSITION
//   seat-modify-term OLD NAME TEXT PAGES   seat-delete-term NAME
//   seat-modify-ref OLD NAME TEXT PAGES    seat-delete-ref NAME
//                                     load, print "loaded", wait for a line on
//                                     standard input, then act; "stale" on
//                                     standard output when refused for that
//   seat-rounds NAME COUNT SEED       waits for a line on standard input, then
//                                     COUNT times shows a question of topic 1
//                                     and, after a short pause, changes it
//                                     (its correct answer becomes "ID por NAME
//                                     n", ID its question), deletes it or adds
//                                     one ("NAME n"); one line a round:
//                                     "chg ID", "del ID", "add ID" when done,
//                                     "stale" when refused for another seat's
//                                     change
//
// Exit code 0 when the change is stored, 1 (with the message on standard
// error) when it is refused or fails, 2 for a command line it does not know.
#include "disk_faults.h"

#include "editor/named_lists.h"
#include "editor/question_files.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QThread>

#include <cstdio>

using namespace talvo::editor;

namespace {

QStringList pagesOf(const QString &joined)
{
    return joined.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

talvo::editor::Pregunta questionOf(const QStringList &fields)
{
    talvo::editor::Pregunta q;
    for (int k = 0; k < 4; ++k)
        q.campos[size_t(k)] = fields.value(k);
    return q;
}

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// Shown: the seat waits for the administrator's click, a line on its input.
void waitForTurn()
{
    say(QStringLiteral("loaded"));
    int c = 0;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n') {
    }
}

void reportStale(bool stale)
{
    if (stale)
        say(QStringLiteral("stale"));
}

bool seatRounds(const QString &seat, int count, unsigned seed, QString *error)
{
    QRandomGenerator random(seed);
    const talvo::editor::ArchivoPreguntas file(1);
    for (int n = 0; n < count; ++n) {
        const auto all = file.lee(error);
        if (!all)
            return false;
        const int kind = random.bounded(10);
        if (all->empty() || kind == 9) {
            const QString id = QStringLiteral("%1 %2").arg(seat).arg(n);
            if (!file.anade(questionOf({id, QStringLiteral("C"), QStringLiteral("Ia"), QStringLiteral("Ib")}), error))
                return false;
            say(QStringLiteral("add ") + id);
            continue;
        }
        const int position = 1 + int(random.bounded(quint32(all->size())));
        const talvo::editor::Pregunta loaded = all->at(size_t(position - 1));
        // The administrator reads the question and decides.
        QThread::usleep(2000 + random.bounded(60000));
        bool stale = false;
        bool done = false;
        if (kind < 7) {
            talvo::editor::Pregunta changed = loaded;
            changed.campos[1] = QStringLiteral("%1 por %2 %3").arg(loaded.campos[0], seat).arg(n);
            done = file.cambia(position, loaded, changed, error, &stale);
        } else {
            done = file.elimina(position, loaded, error, &stale);
        }
        if (done)
            say((kind < 7 ? QStringLiteral("chg ") : QStringLiteral("del ")) + loaded.campos[0]);
        else if (stale)
            say(QStringLiteral("stale"));
        else
            return false;
    }
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: editor_worker <operation> <arguments...>\n");
    return 2;
}

} // namespace

// The question a seat shows at `position` (empty fields when there is none;
// its own reads, not the change's), then, for a seat, the wait for its turn.
talvo::editor::Pregunta shownQuestion(const talvo::editor::ArchivoPreguntas &file, int position, bool seat)
{
    talvo::editor::Pregunta shown;
    {
        const talvo::test::UncountedReads display;
        const auto all = file.lee();
        if (all && position >= 1 && position <= int(all->size()))
            shown = all->at(size_t(position - 1));
    }
    if (seat)
        waitForTurn();
    return shown;
}

// What a seat shows of `name` (its own reads, not the change's), then, for a
// seat, the wait for its turn to act on it.
talvo::editor::ListaNombrada::Mostrado shownNamed(const talvo::editor::ListaNombrada &files, const QString &name,
                                                  bool seat)
{
    talvo::editor::ListaNombrada::Mostrado shown;
    {
        const talvo::test::UncountedReads display;
        shown = files.mostrado(name);
    }
    if (seat)
        waitForTurn();
    return shown;
}

// Deletes the question that stands first now, as a seat that has just shown it would.
bool deleteFirst(const talvo::editor::ArchivoPreguntas &file, QString *error)
{
    // The list as the window shows it, read without the lock: when another
    // seat replaced the file while this one read it (the read ends short of
    // the size seen), the administrator opens the list again. The deletion
    // itself is judged under the lock.
    auto questions = file.lee(error);
    while (!questions && error->contains(QStringLiteral("solo ha podido leer")))
        questions = file.lee(error);
    if (!questions)
        return false;
    if (questions->empty()) {
        *error = QStringLiteral("no question left to delete");
        return false;
    }
    return file.elimina(1, questions->front(), error);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    talvo::test::installLockOptions(args);
    talvo::test::installWorkerFaults(args);
    if (args.isEmpty())
        return usage();
    QString op = args.takeFirst();
    const bool seat = op.startsWith(QLatin1String("seat-"));
    if (seat && op.contains(QLatin1String("-term")) + op.contains(QLatin1String("-ref")))
        op = op.mid(5);
    const bool term = op.endsWith(QLatin1String("-term"));
    const talvo::editor::ListaNombrada files = term ? talvo::editor::glosario() : talvo::editor::bibliografia();
    QString error;
    bool ok = false;
    if ((op == QLatin1String("add-term") || op == QLatin1String("add-ref")) && args.size() == 3) {
        ok = files.anade(args[0], args[1], pagesOf(args[2]), &error);
    } else if ((op == QLatin1String("modify-term") || op == QLatin1String("modify-ref")) && args.size() == 4) {
        const auto shown = shownNamed(files, args[0], seat);
        bool stale = false;
        ok = files.modifica(shown, args[1], args[2], pagesOf(args[3]), &error, &stale);
        reportStale(stale);
    } else if ((op == QLatin1String("delete-term") || op == QLatin1String("delete-ref")) && args.size() == 1) {
        const auto shown = shownNamed(files, args[0], seat);
        bool stale = false;
        ok = files.elimina(shown, &error, &stale);
        reportStale(stale);
    } else if (op == QLatin1String("add-question") && args.size() == 5) {
        ok = talvo::editor::ArchivoPreguntas(args[0].toInt()).anade(questionOf(args.mid(1)), &error);
    } else if ((op == QLatin1String("change-question") || op == QLatin1String("seat-change")) && args.size() == 6) {
        const talvo::editor::ArchivoPreguntas file(args[0].toInt());
        const int position = args[1].toInt();
        const talvo::editor::Pregunta loaded = shownQuestion(file, position, op.startsWith(QLatin1String("seat-")));
        bool stale = false;
        ok = file.cambia(position, loaded, questionOf(args.mid(2)), &error, &stale);
        reportStale(stale);
    } else if ((op == QLatin1String("delete-question") || op == QLatin1String("seat-delete")) && args.size() == 2) {
        const talvo::editor::ArchivoPreguntas file(args[0].toInt());
        const int position = args[1].toInt();
        const talvo::editor::Pregunta loaded = shownQuestion(file, position, op.startsWith(QLatin1String("seat-")));
        bool stale = false;
        ok = file.elimina(position, loaded, &error, &stale);
        reportStale(stale);
    } else if (op == QLatin1String("seat-rounds") && args.size() == 3) {
        waitForTurn();
        ok = seatRounds(args[0], args[1].toInt(), args[2].toUInt(), &error);
    } else if (op == QLatin1String("rounds") && args.size() == 2) {
        ok = true;
        const int count = args[1].toInt();
        for (int n = 0; ok && n < count; ++n) {
            const QString name = QStringLiteral("%1 %2").arg(args[0]).arg(n);
            ok = talvo::editor::glosario().anade(name, QStringLiteral("Definición de %1").arg(name), {"3", "7"}, &error)
                 && talvo::editor::ArchivoPreguntas(1).anade(
                     questionOf({QStringLiteral("¿%1?").arg(name), QStringLiteral("Sí"), QStringLiteral("No"),
                                 QStringLiteral("Tal vez")}),
                     &error);
            QThread::msleep(5);
        }
    } else if ((op == QLatin1String("add-question-loop") && args.size() == 3)
               || (op == QLatin1String("delete-first-loop") && args.size() == 2)) {
        const talvo::editor::ArchivoPreguntas file(args[0].toInt());
        const bool adding = op.startsWith(QLatin1String("add"));
        const int count = args.last().toInt();
        for (int n = 0; n < count; ++n) {
            const QString name = adding ? QStringLiteral("¿%1 %2?").arg(args[1]).arg(n) : QString::number(n);
            QString why;
            const bool done =
                adding ? file.anade(
                    questionOf({name, QStringLiteral("Sí"), QStringLiteral("No"), QStringLiteral("Tal vez")}), &why)
                       : deleteFirst(file, &why);
            const QByteArray line =
                done ? "ok " + name.toUtf8() + '\n' : "fail " + name.toUtf8() + '\t' + why.simplified().toUtf8() + '\n';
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
