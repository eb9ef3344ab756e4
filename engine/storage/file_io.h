// Whole-file reads and crash-safe whole-file writes for stored data.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::storage {

// Reads a whole regular file of at most `maxBytes`. False with a reason when the file is
// missing, unreadable or larger.
bool ReadWholeFile(const std::string& path, std::string* bytes, size_t maxBytes,
                   std::string* error);

// A new file beside `path` that becomes `path` only when committed: a crash before then leaves
// the old file, never a broken one. Named "." + file name + ".tmp" + six characters, and locked
// while open, so that a later start can tell the temporary of an interrupted write from one
// being written (RemoveStaleTemporaries). Not committed: removed when destroyed.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();

  bool Create(const std::string& path, std::string* error);
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // Flushes the file to disk and renames it over the path; on failure the old file stays and
  // the temporary is removed.
  bool Commit(std::string* error);

 private:
  bool Fail(const std::string& what, std::string* error);

  int fd_ = -1;
  std::string path_, name_;
};

// Moves an unreadable stored file out of the way of the next write, to `path` + ".bad" (kept for
// inspection; an older one there is replaced). Returns what happened, for the caller's log line:
// "moved aside as '...'" or "could not move it aside: ...".
std::string MoveAside(const std::string& path);

// Writes `bytes` to `path` through a TempFile.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error);

// Whether a file name is one of TempFile's.
bool IsTemporaryName(std::string_view fileName);

// Removes the temporaries of interrupted writes (no process holds them) in `folder` and its
// subfolders; returns how many.
int RemoveStaleTemporaries(const std::string& folder);

}  // namespace engine::storage
