// A real file system that fills up: a small tmpfs mounted for one test (root
// only), then filled until only the room asked for is left.
#pragma once

#include <QString>

namespace talvo::test {

class SmallDisk {
public:
    // Mounts a tmpfs of `sizeKb` at `at` (an empty folder), holding at most
    // `files` files and folders (0: tmpfs's own limit). `problem` says why
    // not when it fails (not root, no tmpfs here).
    bool mount(const QString &at, int sizeKb, int files = 0);
    ~SmallDisk();

    // Fills the disk with a file of its own, a page at a time, until
    // exactly `freeBytes` are left; false when that cannot be reached.
    bool leaveFree(qint64 freeBytes);
    // Makes files until no more can be made, then removes `left` of them:
    // exactly that many new files can be made.
    bool leaveFiles(int left);
    qint64 freeBytes() const;

    QString problem;

private:
    QString at_;
};

} // namespace talvo::test
