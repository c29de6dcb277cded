/*
 * Caches each password's minimal-cost hash in a mutex-guarded map, so every fixture in a test
 * program reuses one hash per distinct password.
 */
#include "fixture_passwords.h"

#include "app/basics/password.h"

#include <QHash>
#include <QMutex>

namespace talvo::test {

QString storedPassword(const QString &password)
{
    static QMutex lock;
    static QHash<QString, QString> made;
    const QMutexLocker locked(&lock);
    auto it = made.find(password);
    if (it == made.end()) {
        // Hashed once per distinct password; a failed hash aborts the whole test program.
        const auto hash = hashPassword(password, PasswordHashCost::minimal());
        if (!hash)
            qFatal("no memory for the smallest password hash");
        it = made.insert(password, *hash);
    }
    return *it;
}

} // namespace talvo::test
