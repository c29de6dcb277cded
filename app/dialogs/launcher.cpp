#include "launcher.h"

#include <QFileInfo>
#include <QProcess>

namespace talvo {

namespace {
std::shared_ptr<Launcher> &current()
{
    static std::shared_ptr<Launcher> l = std::make_shared<ProcessLauncher>();
    return l;
}
} // namespace

Launcher &launcher()
{
    return *current();
}

void setLauncher(std::shared_ptr<Launcher> l)
{
    current() = l ? std::move(l) : std::make_shared<ProcessLauncher>();
}

bool ProcessLauncher::start(const QString &program, const QString &document)
{
    // The document is passed as one argument, never through a shell, so no
    // character in either path can change what runs.
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return false;
    return QProcess::startDetached(info.absoluteFilePath(), {document});
}

} // namespace talvo
