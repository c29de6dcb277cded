// Starting an external program (the PDF reader) with one document.
#pragma once

#include <QString>
#include <memory>

namespace talvo {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts `program` with `document` as its one argument, through no shell.
    virtual bool start(const QString &program, const QString &document) = 0;
};

Launcher &launcher();
void setLauncher(std::shared_ptr<Launcher> l);

class ProcessLauncher : public Launcher {
public:
    bool start(const QString &program, const QString &document) override;
};

} // namespace talvo
