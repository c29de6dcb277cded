// What the folder lock checks for each read, rewrite and deletion made
// under it. Internal to the folder lock.
#pragma once

namespace talvo::locking {

// Makes the lock watch every change of a data file (once per process).
void installObserver();

} // namespace talvo::locking
