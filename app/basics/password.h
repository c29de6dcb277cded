// Passwords are never stored in the clear: the users file keeps a salted hash
// of the password in capitals (the program compares passwords in capitals).
#pragma once

#include <QString>
#include <cstddef>
#include <optional>

namespace talvo {

// The work one hash costs. The interactive cost is the program's; tests that
// store many passwords may choose the smallest one. A stored hash records its
// own cost, so hashes of either cost verify alike.
struct PasswordHashCost {
    unsigned long long operations;
    std::size_t memoryBytes;
    static PasswordHashCost interactive();
    static PasswordHashCost minimal();
};
void setPasswordHashCost(PasswordHashCost cost);

// The stored form of `typed` (upper-cased first); an Argon2id string. Empty
// optional (with `error`) when the hash cannot be made, for want of memory.
std::optional<QString> hashPassword(const QString &typed, QString *error = nullptr);
// The same at the given cost, whatever setPasswordHashCost() chose.
std::optional<QString> hashPassword(const QString &typed, PasswordHashCost cost, QString *error = nullptr);
// True when `typed` (upper-cased first) is the password `stored` holds. A
// stored field that is not a hash is an old plain-text password in capitals.
bool verifyPassword(const QString &stored, const QString &typed);
bool isPasswordHash(const QString &stored);

} // namespace talvo
