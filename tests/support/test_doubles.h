// Test doubles of the platform layers: scripted dialogs, a recording launcher
// and a throw-away working folder (the recording page output, which needs
// QtGui, is in page_output_double.h).
#pragma once

#include "app/dialogs/dialogs.h"
#include "app/dialogs/launcher.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace talvo::test {

// Answers dialogs in the order they were scripted and records every box shown.
// A box that was not scripted, or of another kind than the next answer, fails
// the running test; so does any box shown while a progress box is open,
// which would stay drawn over it.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, OpenFile, Print };
    struct Box {
        Kind kind;
        QString text; // message text or prompt (filter for an open-file dialog)
        QString title;
        MessageButtons buttons = MessageButtons::Ok;
        MessageIcon icon = MessageIcon::None;
        QString initial;        // initial text of an input box, initial name of an open-file dialog,
                                // what a print dialog opens on ("todas 0-150 x1")
        bool overPrint = false; // shown while a print dialog was open, over it
    };

    // Installs a fresh double as the program's dialogs and returns it.
    static std::shared_ptr<ScriptedDialogs> install();

    ScriptedDialogs &answer(MessageAnswer a);
    // Answers `a` once `meanwhile` has run: what happens while the box is
    // up, before the user answers (another seat lets go of the folder).
    ScriptedDialogs &answer(MessageAnswer a, std::function<void()> meanwhile);
    ScriptedDialogs &answerInput(std::optional<QString> text);
    ScriptedDialogs &answerOpenFile(std::optional<QString> path);
    ScriptedDialogs &answerPrint(std::optional<PrintRequest> request);

    // Progress boxes are not questions: they need no script and are kept
    // apart from boxes(). cancelProgressAt(n) presses Cancelar once n steps
    // of the next progress box are shown.
    struct ProgressBox {
        QString title;
        int total = 0;
        QList<int> steps;  // every step shown, in order
        QStringList texts; // the text shown at each step
        int cancelAt = -1; // scripted: the step at which Cancelar was pressed
    };
    ScriptedDialogs &cancelProgressAt(int done);
    const QList<ProgressBox> &progresses() const { return progresses_; }

    const QList<Box> &boxes() const { return boxes_; }
    const Box &last() const { return boxes_.last(); }
    int pending() const { return int(script_.size()); }
    void clear()
    {
        boxes_.clear();
        script_.clear();
    }

    MessageAnswer message(const QString &text, const QString &title, MessageButtons buttons, MessageIcon icon) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &initial) override;
    std::optional<QString> openFile(const QString &title, const QString &filter, const QString &initialName) override;
    // Each scripted answer is handed to `accept` as Aceptar does; a refused
    // one keeps the dialog open, and the next print answer is what the user
    // does in it.
    std::optional<PrintRequest> print(int minPage, int maxPage, const PrintRequest &initial,
                                      const PrintCheck &accept) override;
    std::unique_ptr<Progress> progress(const QString &title, int total) override;
    // What a print dialog held each time the user came to it: what it opened
    // on, then after each refused Aceptar what it kept, file name included.
    QList<PrintRequest> printsOpenedOn;

private:
    QList<ProgressBox> progresses_;
    QList<int> cancels_;
    std::shared_ptr<int> openProgresses_ = std::make_shared<int>(0);
    using Answer = std::variant<MessageAnswer, std::optional<QString>, std::optional<PrintRequest>>;
    struct Scripted {
        Kind kind;
        Answer answer;
        std::function<void()> meanwhile = {};
    };
    bool take(Kind kind, const Box &box, Answer *out, std::function<void()> *meanwhile = nullptr);
    QList<Box> boxes_;
    QList<Scripted> script_;
    int openPrints_ = 0;
};

class RecordingLauncher : public Launcher {
public:
    static std::shared_ptr<RecordingLauncher> install();
    struct Start {
        QString program;
        QString document;
    };
    bool start(const QString &program, const QString &document) override;
    QList<Start> starts;
    bool result = true;
};

// A temporary folder made the working directory for the fixture's lifetime.
// With `withTree`, the generated data tree is copied into it first.
class TempWorkDir {
public:
    explicit TempWorkDir(bool withTree = false);
    ~TempWorkDir();
    QString path() const { return dir_.path(); }
    QString file(const QString &relative) const { return dir_.filePath(relative); }
    // Writes raw bytes to a file below the folder, creating folders as needed.
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The generated data tree (read only), or "" when the build has none.
QString dataTreeDir();

// A data file's bytes ending as another editor or a cut copy may leave them:
// "Z" a Ctrl-Z added, "LF" every CR LF made LF, "," the last line end
// replaced by a comma, "-N" the last N bytes cut, "BL" two blank lines
// added, "SP" a line of blanks added, "BLZ" a blank line and a Ctrl-Z added.
QByteArray withEnding(QByteArray bytes, const QByteArray &ending);

// The processor time the calling thread has used, in seconds. Unlike the
// clock on the wall it does not grow while other work holds the processors,
// so a bound on it holds on a busy machine.
double threadCpuSeconds();

} // namespace talvo::test
