/*
 * Hashes and checks passwords with libsodium's password-hash strings, upper-casing each password
 * first so that case never matters. Hashing uses a process-wide cost that setPasswordHashCost
 * replaces, while verifying reads the cost stored in the string itself. Both paths set libsodium
 * up once through sodiumReady.
 */
#include "password.h"

#include <sodium.h>

#include <QByteArray>

namespace talvo {

namespace {

bool sodiumReady()
{
    // As a function-local static, sodium_init runs once, and a failure is remembered, so every
    // later hash or verify fails too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

PasswordHashCost &currentCost()
{
    // Interactive limits: fast enough for a login, far too slow for guessing.
    static PasswordHashCost cost = PasswordHashCost::interactive();
    return cost;
}

} // namespace

PasswordHashCost PasswordHashCost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::minimal()
{
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

void setPasswordHashCost(PasswordHashCost cost)
{
    currentCost() = cost;
}

std::optional<QString> hashPassword(const QString &typed, QString *error)
{
    return hashPassword(typed, currentCost(), error);
}

std::optional<QString> hashPassword(const QString &typed, PasswordHashCost cost, QString *error)
{
    const QByteArray pw = typed.toUpper().toUtf8();
    // crypto_pwhash_STRBYTES holds the encoded hash with its closing NUL, which fromLatin1 needs
    // to find the end.
    char out[crypto_pwhash_STRBYTES];
    if (!sodiumReady()
        || crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()), cost.operations,
                             cost.memoryBytes)
               != 0) {
        if (error)
            *error = QStringLiteral("No hay memoria suficiente para proteger la contraseña. Cierre otros "
                                    "programas y repita la operación.");
        return std::nullopt;
    }
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool verifyPassword(const QString &stored, const QString &typed)
{
    // A field not starting with $argon2 is compared as plain text in capitals. An empty stored
    // field never matches.
    if (!isPasswordHash(stored))
        return !stored.isEmpty() && stored == typed.toUpper();
    if (!sodiumReady())
        return false;
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = typed.toUpper().toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(), static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace talvo
