#include "common/fault_vfs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace fault_vfs {
namespace {

constexpr int kOps = int(Op::Delete) + 1;

int DefaultCode(Op op) {
  switch (op) {
    case Op::Open: return SQLITE_CANTOPEN;
    case Op::Read: return SQLITE_IOERR_READ;
    case Op::Write: return SQLITE_IOERR_WRITE;
    case Op::Truncate: return SQLITE_IOERR_TRUNCATE;
    case Op::Sync: return SQLITE_IOERR_FSYNC;
    case Op::Lock: return SQLITE_IOERR_LOCK;
    case Op::ShmLock: return SQLITE_BUSY;
    case Op::Delete: return SQLITE_IOERR_DELETE;
  }
  return SQLITE_IOERR;
}

// What one file (an inode) holds durably: its content as of its last sync.
// Unknown until the shim first changes or syncs it; an unknown image means
// the content on disk has not changed since tracking began.
struct Inode {
  bool known = false;
  std::string image;
};

// A path's file now and the file a crash would leave there (null: none).
struct Entry {
  std::shared_ptr<Inode> current;
  std::shared_ptr<Inode> durable;
};

struct Fault {
  Op op;
  long first;
  bool dying;
  int rc;
};

struct State {
  std::recursive_mutex mutex;
  sqlite3_vfs* real = nullptr;
  bool installed = false;
  long counts[kOps] = {};
  long failures = 0;
  std::vector<Fault> faults;
  bool hideShm = false;
  bool tracking = false;
  long generation = 0;
  std::map<std::string, Entry> paths;
  bool cutArmed = false;
  Op cutOp = Op::Write;
  long cutAt = 0;
  bool powerCut = false;
};

State& G() {
  static State* state = new State;  // never destroyed: files may outlive exit handlers
  return *state;
}

// Per open file, beside the wrapped file.
struct FileState {
  std::string path;  // empty for temporary files
  bool syncFolderOnFirstSync = false;
  long generation = -1;
  std::shared_ptr<Inode> inode;
};

struct FaultFile {
  sqlite3_file base;
  sqlite3_file* real;
  FileState* state;
};

std::size_t RealOffset() { return (sizeof(FaultFile) + 15) & ~std::size_t(15); }

std::string Folder(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Counts a call and decides its fate: 0 to run it, else the code to fail with.
int Enter(Op op) {
  State& g = G();
  long n = ++g.counts[int(op)];
  if (g.cutArmed && !g.powerCut && op == g.cutOp && n == g.cutAt) CutPower();
  if (g.powerCut) {
    ++g.failures;
    return DefaultCode(op) == SQLITE_BUSY ? SQLITE_IOERR_SHMLOCK : DefaultCode(op);
  }
  for (const Fault& f : g.faults) {
    if (f.op == op && (n == f.first || (f.dying && n > f.first))) {
      ++g.failures;
      return f.rc ? f.rc : DefaultCode(op);
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Power tracking

std::string ReadThrough(sqlite3_file* real) {
  sqlite3_int64 size = 0;
  if (real->pMethods->xFileSize(real, &size) != SQLITE_OK || size <= 0) return {};
  std::string bytes(std::size_t(size), '\0');
  if (real->pMethods->xRead(real, bytes.data(), int(size), 0) != SQLITE_OK) return {};
  return bytes;
}

std::string ReadPath(const std::string& path) {
  std::string bytes;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buf[65536];
  ssize_t got;
  while ((got = read(fd, buf, sizeof buf)) > 0) bytes.append(buf, std::size_t(got));
  close(fd);
  return bytes;
}

void WritePath(const std::string& path, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) break;
    done += std::size_t(put);
  }
  close(fd);
}

// The tracked inode of an open file, found or made on first use.
Inode* Attach(FileState& fs) {
  State& g = G();
  if (!g.tracking || fs.path.empty()) return nullptr;
  if (fs.generation != g.generation || !fs.inode) {
    fs.generation = g.generation;
    auto it = g.paths.find(fs.path);
    if (it == g.paths.end()) {
      // Opened before tracking began: durable as it is.
      auto inode = std::make_shared<Inode>();
      g.paths[fs.path] = {inode, inode};
      fs.inode = inode;
    } else if (it->second.current) {
      fs.inode = it->second.current;
    } else {
      // A file unlinked while open: nothing a crash leaves depends on it.
      fs.inode = std::make_shared<Inode>();
    }
  }
  return fs.inode.get();
}

void EnsureImage(Inode* inode, sqlite3_file* real) {
  if (inode && !inode->known) {
    inode->image = ReadThrough(real);
    inode->known = true;
  }
}

void SyncFolder(const std::string& folder) {
  for (auto& [path, entry] : G().paths)
    if (Folder(path) == folder) entry.durable = entry.current;
}

// ---------------------------------------------------------------------------
// I/O methods

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }
FileState& StateOf(sqlite3_file* file) { return *reinterpret_cast<FaultFile*>(file)->state; }

int Close(sqlite3_file* file) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  auto* f = reinterpret_cast<FaultFile*>(file);
  int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
  delete f->state;
  f->state = nullptr;
  return rc;
}

int Read(sqlite3_file* file, void* buf, int amount, sqlite3_int64 offset) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  if (int rc = Enter(Op::Read)) return rc;
  return Real(file)->pMethods->xRead(Real(file), buf, amount, offset);
}

int Write(sqlite3_file* file, const void* buf, int amount, sqlite3_int64 offset) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  if (int rc = Enter(Op::Write)) return rc;
  EnsureImage(Attach(StateOf(file)), Real(file));
  return Real(file)->pMethods->xWrite(Real(file), buf, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  if (int rc = Enter(Op::Truncate)) return rc;
  EnsureImage(Attach(StateOf(file)), Real(file));
  return Real(file)->pMethods->xTruncate(Real(file), size);
}

int Sync(sqlite3_file* file, int flags) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  if (int rc = Enter(Op::Sync)) return rc;
  int rc = Real(file)->pMethods->xSync(Real(file), flags);
  if (rc != SQLITE_OK) return rc;
  FileState& fs = StateOf(file);
  if (Inode* inode = Attach(fs)) {
    inode->image = ReadThrough(Real(file));
    inode->known = true;
  }
  if (fs.syncFolderOnFirstSync) {
    fs.syncFolderOnFirstSync = false;
    if (G().tracking && !fs.path.empty()) SyncFolder(Folder(fs.path));
  }
  return rc;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level) {
  {
    std::lock_guard<std::recursive_mutex> lock(G().mutex);
    if (int rc = Enter(Op::Lock)) return rc;
  }
  return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }

int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }

int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
  return Real(file)->pMethods->xShmMap(Real(file), page, pageSize, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  if (flags & SQLITE_SHM_LOCK) {
    std::lock_guard<std::recursive_mutex> lock(G().mutex);
    if (int rc = Enter(Op::ShmLock)) return rc;
  }
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}

void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }

int ShmUnmap(sqlite3_file* file, int deleteFlag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

// No memory mapping, so that every read of the file passes Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}

int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

const sqlite3_io_methods kMethods = {
    3,          Close,          Read,      Write,      Truncate,   Sync,
    FileSize,   Lock,           Unlock,    CheckReservedLock,      FileControl,
    SectorSize, DeviceCharacteristics,     ShmMap,     ShmLock,    ShmBarrier,
    ShmUnmap,   Fetch,          Unfetch};

const sqlite3_io_methods kMethodsWithoutShm = {
    1,          Close,          Read,    Write,   Truncate, Sync,
    FileSize,   Lock,           Unlock,  CheckReservedLock, FileControl,
    SectorSize, DeviceCharacteristics,   nullptr, nullptr,  nullptr,
    nullptr,    nullptr,        nullptr};

// ---------------------------------------------------------------------------
// VFS methods

sqlite3_vfs* RealVfs() { return G().real; }

int VfsOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  auto* f = reinterpret_cast<FaultFile*>(file);
  f->base.pMethods = nullptr;
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + RealOffset());
  f->real->pMethods = nullptr;
  f->state = nullptr;
  if (int rc = Enter(Op::Open)) return rc;
  const std::string path = name ? name : "";
  const bool existed = !path.empty() && access(path.c_str(), F_OK) == 0;
  int rc = RealVfs()->xOpen(RealVfs(), name, f->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (f->real->pMethods) f->real->pMethods->xClose(f->real);
    return rc;
  }
  auto* fs = new FileState;
  fs->path = path;
  fs->syncFolderOnFirstSync =
      (flags & SQLITE_OPEN_CREATE) &&
      (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL));
  if (g.tracking && !path.empty()) {
    fs->generation = g.generation;
    auto it = g.paths.find(path);
    if (it == g.paths.end()) {
      auto inode = std::make_shared<Inode>();
      if (existed) {
        g.paths[path] = {inode, inode};
      } else {
        inode->known = true;  // created empty, not yet in the folder for good
        g.paths[path] = {inode, nullptr};
      }
      fs->inode = inode;
    } else {
      if (!existed || !it->second.current) {
        it->second.current = std::make_shared<Inode>();
        it->second.current->known = !existed;
      }
      fs->inode = it->second.current;
    }
  }
  f->state = fs;
  f->base.pMethods = g.hideShm || f->real->pMethods->iVersion < 3 ? &kMethodsWithoutShm : &kMethods;
  return SQLITE_OK;
}

int VfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  if (int rc = Enter(Op::Delete)) return rc;
  const std::string path = name;
  if (g.tracking) {
    auto it = g.paths.find(path);
    if (it == g.paths.end()) {
      auto inode = std::make_shared<Inode>();
      it = g.paths.emplace(path, Entry{inode, inode}).first;
    }
    if (it->second.current && !it->second.current->known) {
      it->second.current->image = ReadPath(path);
      it->second.current->known = true;
    }
  }
  int rc = RealVfs()->xDelete(RealVfs(), name, syncDir);
  if (rc == SQLITE_OK && g.tracking) {
    g.paths[path].current = nullptr;
    if (syncDir) SyncFolder(Folder(path));
  }
  return rc;
}

int VfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return RealVfs()->xAccess(RealVfs(), name, flags, out);
}
int VfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return RealVfs()->xFullPathname(RealVfs(), name, n, out);
}
void* VfsDlOpen(sqlite3_vfs*, const char* name) { return RealVfs()->xDlOpen(RealVfs(), name); }
void VfsDlError(sqlite3_vfs*, int n, char* out) { RealVfs()->xDlError(RealVfs(), n, out); }
void (*VfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return RealVfs()->xDlSym(RealVfs(), handle, symbol);
}
void VfsDlClose(sqlite3_vfs*, void* handle) { RealVfs()->xDlClose(RealVfs(), handle); }
int VfsRandomness(sqlite3_vfs*, int n, char* out) { return RealVfs()->xRandomness(RealVfs(), n, out); }
int VfsSleep(sqlite3_vfs*, int us) { return RealVfs()->xSleep(RealVfs(), us); }
int VfsCurrentTime(sqlite3_vfs*, double* out) { return RealVfs()->xCurrentTime(RealVfs(), out); }
int VfsGetLastError(sqlite3_vfs*, int n, char* out) {
  return RealVfs()->xGetLastError ? RealVfs()->xGetLastError(RealVfs(), n, out) : 0;
}
int VfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return RealVfs()->xCurrentTimeInt64(RealVfs(), out);
}

sqlite3_vfs g_vfs;

}  // namespace

void Install() {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  if (!g.real) {
    sqlite3_initialize();
    g.real = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = int(RealOffset()) + g.real->szOsFile;
    g_vfs.mxPathname = g.real->mxPathname;
    g_vfs.zName = "fault";
    g_vfs.xOpen = VfsOpen;
    g_vfs.xDelete = VfsDelete;
    g_vfs.xAccess = VfsAccess;
    g_vfs.xFullPathname = VfsFullPathname;
    g_vfs.xDlOpen = VfsDlOpen;
    g_vfs.xDlError = VfsDlError;
    g_vfs.xDlSym = VfsDlSym;
    g_vfs.xDlClose = VfsDlClose;
    g_vfs.xRandomness = VfsRandomness;
    g_vfs.xSleep = VfsSleep;
    g_vfs.xCurrentTime = VfsCurrentTime;
    g_vfs.xGetLastError = VfsGetLastError;
    g_vfs.xCurrentTimeInt64 = VfsCurrentTimeInt64;
  }
  if (!g.installed) {
    sqlite3_vfs_register(&g_vfs, 1);
    g.installed = true;
  }
}

void Uninstall() {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  if (g.installed) {
    sqlite3_vfs_register(g.real, 1);
    g.installed = false;
  }
}

void Reset() {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  for (long& c : g.counts) c = 0;
  g.failures = 0;
  g.faults.clear();
  g.hideShm = false;
  g.tracking = false;
  g.paths.clear();
  ++g.generation;
  g.cutArmed = false;
  g.powerCut = false;
}

long Count(Op op) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  return G().counts[int(op)];
}

long Failures() {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  return G().failures;
}

void FailNth(Op op, long n, int rc) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  G().faults.push_back({op, n, false, rc});
}

void FailFrom(Op op, long n, int rc) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  G().faults.push_back({op, n, true, rc});
}

void HideSharedMemory(bool hide) {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  G().hideShm = hide;
}

void StartPowerTracking() {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  g.tracking = true;
  g.paths.clear();
  ++g.generation;
}

void CutPowerAt(Op op, long n) {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  g.cutArmed = true;
  g.cutOp = op;
  g.cutAt = n;
}

void CutPower() {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  if (g.powerCut) return;
  g.powerCut = true;
  for (auto& [path, entry] : g.paths) {
    const std::shared_ptr<Inode>& durable = entry.durable;
    if (!durable) {
      unlink(path.c_str());
    } else if (durable->known) {
      WritePath(path, durable->image);
    }
    // An unknown image: unchanged since tracking began (an unlink takes the
    // image first), so the file on disk is the durable one.
  }
}

bool PowerIsCut() {
  std::lock_guard<std::recursive_mutex> lock(G().mutex);
  return G().powerCut;
}

void PowerOn() {
  State& g = G();
  std::lock_guard<std::recursive_mutex> lock(g.mutex);
  g.powerCut = false;
  g.cutArmed = false;
  g.tracking = false;
  g.paths.clear();
  ++g.generation;
}

}  // namespace fault_vfs
