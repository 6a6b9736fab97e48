// The engine refusing work, made with the fault VFS (common/fault_vfs.h):
//
//   PyxTest::RefuseLocks()   every lock from now on fails (the file's and
//                            the shared memory's): no transaction can start,
//                            whatever the journal mode
//   PyxTest::RefuseSyncs()   every sync from now on fails: no commit can be
//                            made durable
//   PyxTest::FaultVfsFirst   a first base of a fixture, so that the shim is
//                            installed before the fixture's connections open
//
// fault_vfs::Reset() ends the refusals.
#pragma once

#include <sqlite3.h>

#include "common/fault_vfs.h"

namespace PyxTest {

inline void RefuseLocks() {
  fault_vfs::FailFrom(fault_vfs::Op::Lock, 1, SQLITE_IOERR_LOCK);
  fault_vfs::FailFrom(fault_vfs::Op::ShmLock, 1, SQLITE_IOERR_LOCK);
}

inline void RefuseSyncs() { fault_vfs::FailFrom(fault_vfs::Op::Sync, 1); }

class FaultVfsFirst {
 protected:
  fault_vfs::Scope m_faults;
};

}  // namespace PyxTest
