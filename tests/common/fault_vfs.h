// A fault-injecting SQLite VFS for tests: it wraps the process's default VFS
// and, once installed, becomes the default itself, so every connection the
// test process opens afterwards (the provider's and raw ones) goes through it.
//
//   fault_vfs::Install();                         // once per process
//   fault_vfs::Reset();                           // counts 0, no faults, power on
//   fault_vfs::FailNth(fault_vfs::Op::Sync, 3);   // the 3rd sync fails once
//   fault_vfs::FailFrom(fault_vfs::Op::Write, 7); // a dying disk from write 7 on
//   ... run the work, check what it reported and what the file holds ...
//
// Counting: every call of a kind counts, failed ones included, from the last
// Reset. Calls are counted for all files (database, journal, WAL; temporary
// files too), in the order SQLite makes them, so a test that loops N = 1, 2, ...
// until Count(op) < N has hit every call of that kind once.
//
// Shared memory: HideSharedMemory(true) gives files opened afterwards a
// version-1 I/O method table, i.e. no xShm* methods. SQLite then refuses WAL
// ("PRAGMA journal_mode=WAL" answers the old mode), as on a file system that
// cannot map shared memory.
//
// Power cut model. StartPowerTracking() takes the files as they are as
// durable. From then on the shim keeps, per path, what a crash could not take
// away:
//   - a file's content is durable as of its last successful xSync;
//   - a creation or an unlink is durable only once the folder is synced. The
//     folder is synced where the unix VFS does it: by xDelete with syncDir
//     set (synchronous=EXTRA asks for it when a journal is unlinked), and by
//     the first xSync of a journal or WAL file that was opened with
//     SQLITE_OPEN_CREATE (the unix VFS syncs the folder of a new journal
//     after its first fsync). A folder sync makes every pending creation and
//     unlink in that folder durable.
// CutPower() then puts every tracked path back to its durable state
// (unsynced writes and truncations undone, unsynced creations removed,
// unsynced unlinks brought back with their durable content) and keeps the
// disk dead: every open, read, write, truncation, sync, lock and delete fails
// with an I/O error until PowerOn(). Closing and unlocking still work, so the
// test closes its connections, calls PowerOn() and opens the file as a
// program would after the reboot. CutPowerAt(op, n) cuts just before the nth
// call of `op` runs (that call does not happen). The -shm file is not
// tracked: SQLite rebuilds it from the WAL when the first connection opens
// the file.
//
// Lock faults: Op::Lock counts xLock (not xUnlock), Op::ShmLock counts
// xShmLock calls that take a lock. A lock failing with SQLITE_BUSY makes
// SQLite call its busy handler and retry, so FailNth with SQLITE_BUSY costs
// one retry while FailFrom with SQLITE_BUSY lasts the whole busy timeout.
//
// Thread-safe. A forked child inherits the shim and its state; each process
// then counts on its own.
#pragma once

namespace fault_vfs {

enum class Op { Open, Read, Write, Truncate, Sync, Lock, ShmLock, Delete };

// Registers the shim as the default VFS (idempotent). Connections opened
// before keep the VFS they were opened with.
void Install();
// Makes the wrapped VFS the default again. Files opened through the shim
// keep working.
void Uninstall();

// Counts back to 0, faults cleared, shared memory shown, power on, power
// tracking stopped.
void Reset();

// Calls of `op` since the last Reset.
long Count(Op op);
// Injected failures (power cut failures included) since the last Reset.
long Failures();

// The nth call of `op` (1-based) fails with `rc`; 0 picks the usual code of
// the kind (SQLITE_IOERR_READ, _WRITE, _TRUNCATE, _FSYNC, _LOCK, _DELETE,
// SQLITE_CANTOPEN, and SQLITE_BUSY for ShmLock). Several faults may be set.
void FailNth(Op op, long n, int rc = 0);
// Every call of `op` from the nth on fails with `rc` (a dying disk).
void FailFrom(Op op, long n, int rc = 0);

// Files opened afterwards have no shared-memory methods.
void HideSharedMemory(bool hide);

// Power cuts (see the model above). PowerOn also stops the tracking.
void StartPowerTracking();
void CutPowerAt(Op op, long n);
void CutPower();
bool PowerIsCut();
void PowerOn();

// Installs the shim and resets it for a test's scope; resets it again at the end.
class Scope {
 public:
  Scope() {
    Install();
    Reset();
  }
  ~Scope() { Reset(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace fault_vfs
