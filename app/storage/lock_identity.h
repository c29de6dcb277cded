// Who this process is, as a folder lock records it and judges other holders:
// its computer (host name, boot id, machine id), its process-id namespace
// and its start time. Internal to the folder lock.
#pragma once

#include <QByteArray>
#include <QString>

namespace talvo::locking {

struct Computer {
    QByteArray host, boot, machine;
};

// What tells one computer from another, for the lock and the change record
// alike: its host name as well as its boot and machine ids (computers cloned
// from one disk image share a machine id; one started again has a new boot
// id, and its processes' numbers mean something new).
QByteArray computerKey(const Computer &c);
bool sameComputer(const Computer &a, const Computer &b);

struct Identity {
    Computer computer;
    QByteArray pidns;           // the process-id namespace: pids compare only within one
    QByteArray start;           // this process's start time, so a reused pid is told apart
    bool procShowsOurs = false; // /proc lists the processes of our namespace
};

// This process, read once.
const Identity &me();

// The start time of process `pid` (clock ticks since boot) as this
// process's /proc shows it; empty when there is no such process.
QByteArray startTimeOf(qint64 pid);

// One word for a field of the lock file; "-" when unknown.
QByteArray word(QByteArray w);

} // namespace talvo::locking
