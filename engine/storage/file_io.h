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

// Writes `bytes` to a temporary file in the same folder, flushes it to disk and renames it over
// `path`: a crash mid-write leaves the old file or the new one, never a broken one. On failure
// the old file is untouched and the temporary file removed.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace engine::storage
