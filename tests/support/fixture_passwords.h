// Passwords as the users file of a test fixture stores them.
#pragma once

#include <QString>

namespace talvo::test {

// The Argon2id hash the users file keeps for `password`, made at the smallest
// cost the first time a test program asks for it and kept for every later
// fixture. The program verifies a hash at the cost the hash records, so these
// check a login as the program's own hashes do, in microseconds instead of
// the tenth of a second each hash of the interactive cost takes.
QString storedPassword(const QString &password);

} // namespace talvo::test
