/*
 * Hashes and checks passwords with libsodium's password-hash strings, after upper-casing the typed
 * text. Stored values that lack the hash prefix are treated as old plain-text passwords in
 * capitals.
 */
#include "password.h"

#include <sodium.h>

#include <QByteArray>
#include <stdexcept>

namespace talvo {

namespace {
void ensureSodium()
{
    // The static runs sodium_init once. A failed start is remembered, so every later call throws
    // instead of hashing without libsodium.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hashPassword(const QString &typed)
{
    ensureSodium();
    const QByteArray pw = typed.toUpper().toUtf8();
    // The hash string, including its terminating NUL, fits in crypto_pwhash_STRBYTES bytes.
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: fast enough for a login, far too slow for guessing.
    if (crypto_pwhash_str(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool verifyPassword(const QString &stored, const QString &typed)
{
    ensureSodium();
    // A plain-text value must equal the upper-cased input exactly. An empty stored value never
    // matches, not even an empty input.
    if (!isPasswordHash(stored))
        return !stored.isEmpty() && stored == typed.toUpper();
    const QByteArray s = stored.toLatin1();
    const QByteArray pw = typed.toUpper().toUtf8();
    return crypto_pwhash_str_verify(s.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

} // namespace talvo
