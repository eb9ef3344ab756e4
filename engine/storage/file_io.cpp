/*
 * Reads and replaces whole files through POSIX descriptors. A write goes to a locked temporary in
 * the target's folder, is flushed, and is then renamed over the target; WriteFileAtomic drives
 * TempFile through Create, the writes and Commit. RemoveStaleTemporaries later recognises
 * leftovers by name and uses the same lock to spare those still being written. Reads and writes
 * report failure by returning false, with the reason in an optional string.
 */
#include "engine/storage/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine::storage {

namespace {
// Reads errno, so it must run before any other call that could change it.
std::string Reason(const std::string& what, const std::string& path) {
  return what + " '" + path + "': " + std::strerror(errno);
}

// Shared by Create and IsTemporaryName; after a change, leftovers with the old mark are no longer
// recognised.
constexpr const char* kTempMark = ".tmp";
// Temporaries are looked for this many folder levels down.
constexpr int kMaxTempDepth = 4;

// Closes a descriptor when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};
}  // namespace

bool ReadWholeFile(const std::string& path, std::string* bytes, size_t maxBytes,
                   std::string* error) {
  Fd f;
  f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) {
    if (error) *error = Reason("cannot open", path);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    if (error) *error = Reason("cannot read", path);
    return false;
  }
  // A directory can be opened read-only, so it is turned away here. The checks use the open
  // descriptor and therefore apply to the very file that is read.
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = "'" + path + "' is not a regular file";
    return false;
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    if (error) {
      *error = "'" + path + "' is too large (" + std::to_string(st.st_size) + " bytes, at most " +
               std::to_string(maxBytes) + ")";
    }
    return false;
  }
  // The size is fixed here: bytes appended later are not read, so the result stays within
  // maxBytes.
  std::string out(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < out.size()) {
    ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = Reason("cannot read", path);
      return false;
    }
    if (n == 0) break;  // the file shrank while being read
    got += static_cast<size_t>(n);
  }
  // Cuts off the zero filling that remains if the file shrank. The caller's string is assigned
  // only after a complete read.
  out.resize(got);
  *bytes = std::move(out);
  return true;
}

// After a successful Commit both members are cleared and nothing happens here; otherwise the
// temporary is deleted.
TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!name_.empty()) ::unlink(name_.c_str());
}

// The message is built first because close and unlink may change errno. Clearing both members
// leaves the destructor nothing to do.
bool TempFile::Fail(const std::string& what, std::string* error) {
  if (error) *error = Reason(what, path_);
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!name_.empty()) ::unlink(name_.c_str());
  name_.clear();
  return false;
}

bool TempFile::Create(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  path_ = path;
  fs::path target(path);
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  // For "saves/a.json" this gives "saves/.a.json.tmpXXXXXX"; mkostemp overwrites the six X's in
  // place, hence the writable, null-terminated copy. Staying in the target's folder keeps the
  // later rename within one file system.
  std::string tmpl = (dir / ("." + target.filename().string() + kTempMark + "XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail("cannot create a temporary file for", error);
  name_ = name.data();
  // Held until the file is closed (or the process ends): the mark of a live write.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) return Fail("cannot lock a temporary file for", error);
  return true;
}

bool TempFile::Commit(std::string* error) {
  if (fd_ < 0) return Fail("no temporary file for", error);
  // The data must reach the disk before the rename, or a crash could leave the final name on
  // incomplete contents.
  if (::fsync(fd_) != 0) return Fail("cannot flush", error);
  // Renamed while still locked, so that no start in between takes it for a stale one.
  if (::rename(name_.c_str(), path_.c_str()) != 0) return Fail("cannot replace", error);
  // The temporary name no longer exists, so the destructor must not try to unlink it.
  name_.clear();
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) {
    if (error) *error = Reason("cannot close", path_);
    return false;
  }
  // Make the rename itself durable; a failure here leaves a complete file either way.
  std::string dir = std::filesystem::path(path_).parent_path().string();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  TempFile tmp;
  if (!tmp.Create(path, error)) return false;
  size_t done = 0;
  // write may accept only part of the data, so the loop continues from `done`. An early return
  // leaves the removal to the destructor of `tmp`.
  while (done < bytes.size()) {
    ssize_t n = ::write(tmp.fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (error) *error = Reason("cannot write", path);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return tmp.Commit(error);
}

bool IsTemporaryName(std::string_view fileName) {
  constexpr std::string_view mark = kTempMark;
  // The shortest match has 12 characters: a dot, one character of file name, the four of the mark
  // and six more, as in ".a.tmpAb12Cd".
  if (fileName.size() < 1 + 1 + mark.size() + 6 || fileName[0] != '.') return false;
  std::string_view rest = fileName.substr(fileName.size() - 6 - mark.size());
  if (!rest.starts_with(mark)) return false;
  for (char c : rest.substr(mark.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// File system errors end the walk without throwing, and the count so far is returned; a missing
// folder gives 0.
int RemoveStaleTemporaries(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  auto it =
      fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Entries directly in `folder` have depth 0, so folders at depth 4 are listed but not entered.
    if (it.depth() >= kMaxTempDepth) it.disable_recursion_pending();
    std::error_code e2;
    // is_regular_file follows links, so symbolic links need their own test.
    if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
    if (!IsTemporaryName(it->path().filename().string())) continue;
    Fd f;
    f.fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (f.fd < 0) continue;
    // flock conflicts between separate opens even within one process, so this process's own live
    // temporaries are skipped too. The lock gained here lasts until `f` closes, after the unlink.
    if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) continue;  // a write in progress
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

// A failed rename does not throw; the file stays at `path` and the returned text gives the reason.
std::string MoveAside(const std::string& path) {
  std::string aside = path + ".bad";
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  return ec ? "could not move it aside: " + ec.message() : "moved aside as '" + aside + "'";
}

}  // namespace engine::storage
