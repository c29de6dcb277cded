/*
 * Test doubles for the program's dialog and launcher layers, plus file and timing helpers for
 * tests. ScriptedDialogs keeps a queue of scripted answers. Every dialog call goes through take(),
 * which records the box, fails the running test on a box shown under an open progress box or one
 * of the wrong kind, and pops the next answer. Progress boxes skip the queue: each one records its
 * steps into progresses_ and reads its cancel step from cancels_. TempWorkDir switches the working
 * directory to a temporary folder for its lifetime. withEnding and threadCpuSeconds are standalone
 * helpers.
 */
#include "test_doubles.h"

#include "app/printing/print_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <ctime>
#include <utility>

namespace talvo::test {

namespace {
// The last return covers values outside the four named kinds.
const char *kindName(ScriptedDialogs::Kind k)
{
    switch (k) {
    case ScriptedDialogs::Kind::Message: return "message box";
    case ScriptedDialogs::Kind::Input: return "input box";
    case ScriptedDialogs::Kind::OpenFile: return "open-file dialog";
    case ScriptedDialogs::Kind::Print: return "print dialog";
    }
    return "dialog";
}
} // namespace

// The double is registered with setDialogs, and the same shared pointer goes back to the test so
// it can script answers and read what was shown.
std::shared_ptr<ScriptedDialogs> ScriptedDialogs::install()
{
    auto d = std::make_shared<ScriptedDialogs>();
    setDialogs(d);
    return d;
}

ScriptedDialogs &ScriptedDialogs::answer(MessageAnswer a)
{
    script_.append({Kind::Message, a});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answer(MessageAnswer a, std::function<void()> meanwhile)
{
    script_.append({Kind::Message, a, std::move(meanwhile)});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerInput(std::optional<QString> text)
{
    script_.append({Kind::Input, std::move(text)});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerOpenFile(std::optional<QString> path)
{
    script_.append({Kind::OpenFile, std::move(path)});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::answerPrint(std::optional<PrintRequest> request)
{
    script_.append({Kind::Print, std::move(request)});
    return *this;
}

// The box is recorded before any check, so an unexpected box still shows up in boxes(). A box
// under an open progress box fails the test but is still answered. A wrong or missing answer fails
// the test, returns false and leaves the script untouched.
bool ScriptedDialogs::take(Kind kind, const Box &box, Answer *out, std::function<void()> *meanwhile)
{
    boxes_.append(box);
    boxes_.last().overPrint = openPrints_ > 0;
    if (*openProgresses_ > 0) {
        const QByteArray what = QStringLiteral("%1 \"%2\" shown under an open progress box: \"%3\"")
                                    .arg(QString::fromLatin1(kindName(kind)), box.title, box.text)
                                    .toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
    }
    if (script_.isEmpty() || script_.first().kind != kind) {
        const QByteArray what = QStringLiteral("unexpected %1 \"%2\": \"%3\"")
                                    .arg(QString::fromLatin1(kindName(kind)), box.title, box.text)
                                    .toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        return false;
    }
    Scripted next = script_.takeFirst();
    *out = std::move(next.answer);
    if (meanwhile)
        *meanwhile = std::move(next.meanwhile);
    return true;
}

MessageAnswer ScriptedDialogs::message(const QString &text, const QString &title, MessageButtons buttons,
                                       MessageIcon icon)
{
    Answer a;
    std::function<void()> meanwhile;
    // A failed take gives Cancel, so the code under test takes its cancel path.
    if (!take(Kind::Message, {Kind::Message, text, title, buttons, icon, {}}, &a, &meanwhile))
        return MessageAnswer::Cancel;
    if (meanwhile)
        meanwhile();
    // Reintentar is a button of the boxes after a refusal only, and those
    // have no Aceptar: a script that answers otherwise expects another box.
    const MessageAnswer answer = std::get<MessageAnswer>(a);
    const bool retryBox = buttons == MessageButtons::RetryCancel;
    // A Retry on a box without Reintentar, or an Ok on a Reintentar/Cancelar box, fails the test
    // and is answered as Cancel.
    if ((answer == MessageAnswer::Retry && !retryBox) || (answer == MessageAnswer::Ok && retryBox)) {
        const QByteArray what =
            QStringLiteral("a box with %1 cannot be answered %2: \"%3\": \"%4\"")
                .arg(retryBox ? QStringLiteral("Reintentar and Cancelar") : QStringLiteral("Aceptar"),
                     answer == MessageAnswer::Ok ? QStringLiteral("Aceptar") : QStringLiteral("Reintentar"), title,
                     text)
                .toUtf8();
        QTest::qFail(what.constData(), __FILE__, __LINE__);
        return MessageAnswer::Cancel;
    }
    return answer;
}

std::optional<QString> ScriptedDialogs::input(const QString &prompt, const QString &title, const QString &initial)
{
    Answer a;
    if (!take(Kind::Input, {Kind::Input, prompt, title, MessageButtons::OkCancel, MessageIcon::None, initial}, &a))
        return std::nullopt;
    return std::get<std::optional<QString>>(a);
}

std::optional<QString> ScriptedDialogs::openFile(const QString &title, const QString &filter,
                                                 const QString &initialName)
{
    Answer a;
    if (!take(Kind::OpenFile, {Kind::OpenFile, filter, title, MessageButtons::OkCancel, MessageIcon::None, initialName},
              &a))
        return std::nullopt;
    return std::get<std::optional<QString>>(a);
}

std::optional<PrintRequest> ScriptedDialogs::print(int minPage, int maxPage, const PrintRequest &initial,
                                                   const PrintCheck &accept)
{
    const QString range = QStringLiteral("%1-%2").arg(minPage).arg(maxPage);
    PrintRequest holds = initial;
    // Each pass is one visit to the dialog. An empty answer, or one with no check, is returned at
    // once; a refused one loops with what the user chose and uses up the next scripted print
    // answer.
    for (;;) {
        printsOpenedOn.append(holds);
        const QString opensOn = QStringLiteral("%1 %2-%3 x%4")
                                    .arg(holds.allPages ? QStringLiteral("todas") : QStringLiteral("intervalo"))
                                    .arg(holds.fromPage)
                                    .arg(holds.toPage)
                                    .arg(holds.copies);
        Answer a;
        if (!take(Kind::Print, {Kind::Print, range, QString(), MessageButtons::OkCancel, MessageIcon::None, opensOn},
                  &a))
            return std::nullopt;
        const std::optional<PrintRequest> chosen = std::get<std::optional<PrintRequest>>(a);
        if (!chosen || !accept)
            return chosen;
        // Every box the check shows stands over the open dialog.
        ++openPrints_;
        const bool accepted = accept(*chosen);
        --openPrints_;
        if (accepted)
            return chosen;
        // Refused: the dialog stays open with what the user chose, the
        // file's name as the dialog shows it once the user leaves its box.
        // The next scripted answer is what the user does there.
        holds = *chosen;
        if (!holds.outputFile.isEmpty())
            holds.outputFile = nombrePdf(holds.outputFile, QDir::homePath());
    }
}

ScriptedDialogs &ScriptedDialogs::cancelProgressAt(int done)
{
    cancels_.append(done);
    return *this;
}

// Each call uses up the first pending cancel step, if any, so cancelProgressAt calls pair with
// progress boxes in the order they open.
std::unique_ptr<Progress> ScriptedDialogs::progress(const QString &title, int total)
{
    class Scripted : public Progress {
    public:
        // The box is found by its index rather than a reference, because appending later boxes to
        // the QList may move its items. The open count is raised for as long as this object lives.
        Scripted(QList<ProgressBox> *all, qsizetype index, std::shared_ptr<int> open)
            : all_(all), index_(index), open_(std::move(open))
        {
            ++*open_;
        }
        ~Scripted() override { --*open_; }
        Scripted(const Scripted &) = delete;
        Scripted &operator=(const Scripted &) = delete;
        bool advance(int done, const QString &text) override
        {
            ProgressBox &b = (*all_)[index_];
            b.steps.append(done);
            b.texts.append(text);
            // With cancelAt 3, advance(2) returns true and advance(3) returns false, meaning
            // Cancelar was pressed; with -1 it never cancels.
            return b.cancelAt < 0 || done < b.cancelAt;
        }

    private:
        QList<ProgressBox> *all_;
        qsizetype index_;
        std::shared_ptr<int> open_; // the boxes open now, shared with the double
    };
    ProgressBox box;
    box.title = title;
    box.total = total;
    if (!cancels_.isEmpty())
        box.cancelAt = cancels_.takeFirst();
    progresses_.append(box);
    return std::make_unique<Scripted>(&progresses_, progresses_.size() - 1, openProgresses_);
}

std::shared_ptr<RecordingLauncher> RecordingLauncher::install()
{
    auto l = std::make_shared<RecordingLauncher>();
    setLauncher(l);
    return l;
}

// Every start is recorded and gets `result`, which the test can set to false to play a launch that
// fails.
bool RecordingLauncher::start(const QString &program, const QString &document)
{
    starts.append({program, document});
    return result;
}

QString dataTreeDir()
{
    return qEnvironmentVariable("TALVO_TREE_DIR");
}

TempWorkDir::TempWorkDir(bool withTree) : previous_(QDir::currentPath())
{
    if (withTree) {
        const QString tree = dataTreeDir();
        // Hidden files are copied too, keeping their paths relative to the tree, with any missing
        // folders made first.
        QDirIterator it(tree, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString src = it.next();
            const QString rel = QDir(tree).relativeFilePath(src);
            QDir().mkpath(QFileInfo(dir_.filePath(rel)).path());
            QFile::copy(src, dir_.filePath(rel));
            // Each copy is made read and write for its owner, so a test can change files that come
            // from the read-only tree.
            QFile(dir_.filePath(rel)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    QDir::setCurrent(dir_.path());
}

TempWorkDir::~TempWorkDir()
{
    // This runs before dir_ is destroyed, so the process has left the folder before it is deleted.
    QDir::setCurrent(previous_);
}

void TempWorkDir::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = dir_.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray TempWorkDir::read(const QString &relative) const
{
    QFile f(dir_.filePath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Trailing markers work on the whole file: "LF" gives "a\nb\n" from "a\r\nb\r\n", and "," drops
// the last two bytes (the final CR LF) for a comma.
QByteArray withEnding(QByteArray bytes, const QByteArray &ending)
{
    if (ending == "Z")
        return bytes + '\x1A';
    if (ending == "BL")
        return bytes + "\r\n\r\n";
    if (ending == "SP")
        return bytes + "   \r\n";
    if (ending == "BLZ")
        return bytes + "\r\n\x1A";
    if (ending == "LF")
        return bytes.replace("\r\n", "\n");
    if (ending == ",")
        return bytes.chopped(2) + ',';
    // Any other ending is read as a number: "-3" gives -3, and chop(3) cuts the last three bytes.
    bytes.chop(-ending.toInt());
    return bytes;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are put together as seconds: 2 s and 500000000 ns give 2.5.
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace talvo::test
