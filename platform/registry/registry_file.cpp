#include "platform/registry/registry_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/win/text.h"

namespace Reg {

namespace {

constexpr std::string_view kHeader = "PYX-REGISTRY 1";

struct RootName {
  HKEY key;
  const char* name;
};
const RootName kRoots[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

bool IsRootName(std::string_view name) {
  for (const RootName& r : kRoots)
    if (name == r.name) return true;
  return false;
}

void AppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  out += '"';
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at `pos` of `line`; advances `pos` past it.
bool ReadQuoted(std::string_view line, std::size_t& pos, std::string& out) {
  out.clear();
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return true;
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= line.size()) return false;
    const char e = line[pos++];
    switch (e) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (pos + 2 > line.size()) return false;
        const int hi = HexDigit(line[pos]), lo = HexDigit(line[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        out += char(hi * 16 + lo);
        pos += 2;
        break;
      }
      default: return false;
    }
  }
  return false;  // no closing quote
}

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return ".";
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p with mode 0700 for the folders it creates.
bool MakeDirectories(const std::string& dir) {
  struct stat st {};
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = DirectoryOf(dir);
  if (parent != dir && !MakeDirectories(parent)) return false;
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(std::size_t(n));
  }
  return true;
}

enum class ReadStatus { kOk, kMissing, kError };

ReadStatus ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kError;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return ReadStatus::kError;
    }
    if (n == 0) break;
    out.append(buffer, std::size_t(n));
  }
  close(fd);
  return ReadStatus::kOk;
}

LoadStatus LoadFrom(const std::string& path, CRegistryData& data) {
  data = CRegistryData();
  std::string text;
  switch (ReadWholeFile(path, text)) {
    case ReadStatus::kMissing: return LoadStatus::kMissing;
    case ReadStatus::kError: return LoadStatus::kUnreadable;
    case ReadStatus::kOk: break;
  }
  std::optional<CRegistryData> parsed = CRegistryData::Parse(text);
  if (!parsed) return LoadStatus::kDamaged;
  data = std::move(*parsed);
  return LoadStatus::kLoaded;
}

// Writes `text` as the new file: temporary file, fsync, rename, fsync of the
// folder.
bool ReplaceFile(const std::string& path, std::string_view text) {
  static std::atomic<unsigned> counter{0};
  const std::string temp =
      path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // The umask cannot widen 0600, but an existing ACL default could; be exact.
  bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  const int dirFd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);  // makes the rename itself durable
    close(dirFd);
  }
  return true;
}

// Moves a damaged file aside as "<file>.damaged-N" (first free N). Runs under
// the writers' lock, so no other writer races for the same N.
bool MoveAside(const std::string& path) {
  for (unsigned n = 1; n < 100000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) continue;
    if (errno != ENOENT) return false;
    return rename(path.c_str(), target.c_str()) == 0;
  }
  return false;
}

// The writers' lock: an exclusive flock on "<file>.lock" for its lifetime.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path) {
    fd_ = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the flock
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace

std::string RegistryFilePath() {
  if (const char* file = std::getenv("PYX_REGISTRY_FILE"); file && *file) return file;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
    base = xdg;  // relative values are to be ignored, as the XDG rules say
  else
    base = HomeDirectory() + "/.config";
  return base + "/pyxdatabase5/registry";
}

const char* RootKeyName(HKEY root) {
  for (const RootName& r : kRoots)
    if (root == r.key) return r.name;
  return nullptr;
}

std::string CRegistryData::NormalizePath(std::string_view path) {
  std::string out;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find('\\', pos);
    if (end == std::string_view::npos) end = path.size();
    if (end > pos) {
      if (!out.empty()) out += '\\';
      out.append(path.substr(pos, end - pos));
    }
    pos = end + 1;
  }
  return out;
}

std::string CRegistryData::Fold(const std::string& root, std::string_view path) {
  return root + '\\' + Win::FoldAscii(NormalizePath(path));
}

CRegistryData::Key* CRegistryData::Find(const std::string& root, std::string_view path) {
  auto it = keys_.find(Fold(root, path));
  return it == keys_.end() ? nullptr : &it->second;
}

const CRegistryData::Key* CRegistryData::Find(const std::string& root,
                                              std::string_view path) const {
  auto it = keys_.find(Fold(root, path));
  return it == keys_.end() ? nullptr : &it->second;
}

bool CRegistryData::HasKey(const std::string& root, std::string_view path) const {
  // The root itself always exists.
  return NormalizePath(path).empty() || Find(root, path) != nullptr;
}

bool CRegistryData::CreateKey(const std::string& root, std::string_view path) {
  const std::string normal = NormalizePath(path);
  bool added = false;
  // Every prefix that ends before a separator is a parent key, and the whole
  // path is the key itself.
  for (std::size_t end = normal.find('\\');; end = normal.find('\\', end + 1)) {
    const std::string prefix = normal.substr(0, end);
    if (!prefix.empty()) {
      auto [it, inserted] = keys_.try_emplace(Fold(root, prefix));
      if (inserted) {
        it->second.root = root;
        it->second.path = prefix;
        added = true;
      }
    }
    if (end == std::string::npos) break;
  }
  return added;
}

const std::string* CRegistryData::FindValue(const std::string& root, std::string_view path,
                                            std::string_view name) const {
  const Key* key = Find(root, path);
  if (!key) return nullptr;
  for (const Value& v : key->values)
    if (Win::EqualNoCaseAscii(v.name, name)) return &v.data;
  return nullptr;
}

CRegistryData::Key& CRegistryData::Open(const std::string& root, std::string_view path,
                                        bool& added) {
  added = CreateKey(root, path);
  if (Key* key = Find(root, path)) return *key;
  // The root itself, which CreateKey does not list: it holds the values
  // written directly under the root.
  Key& key = keys_[Fold(root, "")];
  key.root = root;
  return key;
}

bool CRegistryData::SetValue(const std::string& root, std::string_view path,
                             std::string_view name, std::string_view data) {
  bool changed = false;
  Key& key = Open(root, path, changed);
  for (Value& v : key.values) {
    if (Win::EqualNoCaseAscii(v.name, name)) {
      if (v.data == data) return changed;
      v.data = std::string(data);
      return true;
    }
  }
  key.values.push_back({std::string(name), std::string(data)});
  return true;
}

bool CRegistryData::DeleteValue(const std::string& root, std::string_view path,
                                std::string_view name) {
  Key* key = Find(root, path);
  if (!key) return false;
  for (auto it = key->values.begin(); it != key->values.end(); ++it) {
    if (Win::EqualNoCaseAscii(it->name, name)) {
      key->values.erase(it);
      return true;
    }
  }
  return false;
}

std::string CRegistryData::Serialize() const {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [folded, key] : keys_) {
    out += '[';
    out += key.root;
    out += ' ';
    AppendQuoted(out, key.path);
    out += "]\n";
    for (const Value& v : key.values) {
      AppendQuoted(out, v.name);
      out += '=';
      AppendQuoted(out, v.data);
      out += '\n';
    }
  }
  return out;
}

std::optional<CRegistryData> CRegistryData::Parse(std::string_view text) {
  CRegistryData data;
  bool first = true;
  Key* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    const bool lastLine = end == std::string_view::npos;
    if (lastLine) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      if (line != kHeader) return std::nullopt;
      first = false;
      continue;
    }
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const std::size_t space = line.find(' ');
      if (space == std::string_view::npos) return std::nullopt;
      const std::string root(line.substr(1, space - 1));
      if (!IsRootName(root)) return std::nullopt;
      std::size_t p = space + 1;
      std::string path;
      if (!ReadQuoted(line, p, path) || p + 1 != line.size() || line[p] != ']')
        return std::nullopt;
      bool added = false;
      current = &data.Open(root, path, added);
      continue;
    }
    if (line[0] == '"') {
      if (!current) return std::nullopt;
      std::size_t p = 0;
      std::string name, value;
      if (!ReadQuoted(line, p, name) || p >= line.size() || line[p] != '=') return std::nullopt;
      ++p;
      if (!ReadQuoted(line, p, value) || p != line.size()) return std::nullopt;
      data.SetValue(current->root, current->path, name, value);
      continue;
    }
    return std::nullopt;
  }
  if (first) return std::nullopt;  // an empty file is no registry file
  return data;
}

LoadStatus LoadRegistry(CRegistryData& data) { return LoadFrom(RegistryFilePath(), data); }

LONG UpdateRegistry(const std::function<bool(CRegistryData&)>& change) {
  const std::string path = RegistryFilePath();
  if (!MakeDirectories(DirectoryOf(path))) return ERROR_CANTWRITE;
  WriterLock lock(path);
  if (!lock.Held()) return ERROR_CANTWRITE;
  CRegistryData data;
  bool replaced = false;
  switch (LoadFrom(path, data)) {
    case LoadStatus::kLoaded:
    case LoadStatus::kMissing: break;
    case LoadStatus::kUnreadable: return ERROR_CANTREAD;  // never overwrite what we cannot read
    case LoadStatus::kDamaged:
      if (!MoveAside(path)) return ERROR_CANTWRITE;
      data = CRegistryData();
      replaced = true;  // a fresh file takes the damaged one's place at once
      break;
  }
  if (!change(data) && !replaced) return ERROR_SUCCESS;
  return ReplaceFile(path, data.Serialize()) ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

}  // namespace Reg
