/*
 * The stage lives in one atomic, so begin and stop race on a single compare-and-swap out of
 * Waiting and only one of them wins. The awaited name is guarded by a mutex instead.
 */
#include "change_ticket.h"

namespace talvo::students {

void ChangeTicket::awaiting(const QString &dataName)
{
    std::lock_guard<std::mutex> g(mutex_);
    awaited_ = dataName;
}

QString ChangeTicket::awaited() const
{
    std::lock_guard<std::mutex> g(mutex_);
    return awaited_;
}

bool ChangeTicket::begin()
{
    // Whichever comes first, the stop or the first write, decides.
    Stage waiting = Stage::Waiting;
    // A repeated begin after Writing still yields true.
    return stage_.compare_exchange_strong(waiting, Stage::Writing) || waiting == Stage::Writing;
}

bool ChangeTicket::stop()
{
    Stage waiting = Stage::Waiting;
    // A repeated stop yields true, and a stop after begin yields false.
    return stage_.compare_exchange_strong(waiting, Stage::Stopped) || waiting == Stage::Stopped;
}

QString ChangeTicket::stoppedWords()
{
    return QStringLiteral("Ha dejado de esperar a otro puesto: no se ha guardado nada y los archivos siguen como "
                          "estaban.");
}

} // namespace talvo::students
