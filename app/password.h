// Passwords are never stored in the clear: the users file keeps a salted hash
// of the password in capitals (the program compares passwords in capitals).
#pragma once

#include <QString>

namespace talvo {

// The stored form of `typed` (upper-cased first); an Argon2id string.
QString hashPassword(const QString &typed);
// True when `typed` (upper-cased first) is the password `stored` holds. A
// stored field that is not a hash is an old plain-text password in capitals.
bool verifyPassword(const QString &stored, const QString &typed);
bool isPasswordHash(const QString &stored);

} // namespace talvo
