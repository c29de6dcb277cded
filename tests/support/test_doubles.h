// Test doubles of the platform layers: scripted dialogs, a recording launcher
// and a recording page output, and a throw-away working folder.
#pragma once

#include "app/dialogs.h"
#include "app/launcher.h"
#include "app/page_output.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <variant>

namespace talvo::test {

// Answers dialogs in the order they were scripted and records every box shown.
// A box that was not scripted, or of another kind than the next answer, fails
// the running test.
class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, Input, OpenFile, Print };
    struct Box {
        Kind kind;
        QString text;  // message text or prompt (filter for an open-file dialog)
        QString title;
        MessageButtons buttons = MessageButtons::Ok;
        MessageIcon icon = MessageIcon::None;
        QString initial; // initial text of an input box, initial name of an open-file dialog,
                         // what a print dialog opens on ("todas 0-150 x1")
    };

    // Installs a fresh double as the program's dialogs and returns it.
    static std::shared_ptr<ScriptedDialogs> install();

    ScriptedDialogs &answer(MessageAnswer a);
    ScriptedDialogs &answerInput(std::optional<QString> text);
    ScriptedDialogs &answerOpenFile(std::optional<QString> path);
    ScriptedDialogs &answerPrint(std::optional<PrintRequest> request);

    const QList<Box> &boxes() const { return boxes_; }
    const Box &last() const { return boxes_.last(); }
    int pending() const { return int(script_.size()); }
    void clear() { boxes_.clear(); script_.clear(); }

    MessageAnswer message(const QString &text, const QString &title, MessageButtons buttons,
                          MessageIcon icon) override;
    std::optional<QString> input(const QString &prompt, const QString &title, const QString &initial) override;
    std::optional<QString> openFile(const QString &title, const QString &filter, const QString &initialName) override;
    std::optional<PrintRequest> print(int minPage, int maxPage, const PrintRequest &initial) override;

private:
    using Answer = std::variant<MessageAnswer, std::optional<QString>, std::optional<PrintRequest>>;
    struct Scripted {
        Kind kind;
        Answer answer;
    };
    bool take(Kind kind, const Box &box, Answer *out);
    QList<Box> boxes_;
    QList<Scripted> script_;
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

class RecordingPageOutput : public PageOutput {
public:
    static std::shared_ptr<RecordingPageOutput> install();
    struct Item {
        QString kind; // "begin", "text", "picture", "line", "newPage", "end"
        double left = 0, top = 0, width = 0, height = 0; // a line: from left, top
        QString text;
        int copies = 0;
        double fontSize = 0;     // text: the font's point size
        double x2 = 0, y2 = 0;   // line: where it ends
    };
    bool begin(const QString &documentName, int copies, const QString &printerName = QString()) override;
    void drawText(double left, double top, const QString &text, const QFont &font) override;
    void drawPicture(double left, double top, double width, double height, const QImage &picture) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    QSizeF pageSizeTwips() const override { return pageSize; }
    void newPage() override;
    void end() override;
    QList<Item> items;
    QSizeF pageSize{11520, 15840}; // the printable area reported, twips
    QString printerName;            // the printer the last begin() asked for
    int pages() const; // pages begun, counting the first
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

} // namespace talvo::test
