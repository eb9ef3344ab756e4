// The binary object format (MS-NRBF) for stored records, bound through the records' field
// declarations. A record declares its stored names beside its fields:
//
//   struct SaveData {
//     static constexpr std::string_view kNrbfClass = "SaveData";
//     static constexpr std::string_view kNrbfLibrary = kGameLibrary;  // the code library's name
//     int levelsCompleted = 0;
//     std::optional<engine::List<int>> ballsUnlocked = engine::List<int>{};
//     void Reflect(engine::Reflector& r) {
//       r.f("levelsCompleted", levelsCompleted);
//       r.f("ballsUnlocked", ballsUnlocked);
//     }
//   };
//
// Members are written in declaration order. Field types: bool, int32, int64, float, double,
// std::string, engine::List<T> of those (not bool) or of records, and std::optional of a string
// or a list (null). Records inside lists are value records, written inline; they declare
// kNrbfClass and belong to the root's library. The writer produces the bytes of the standard
// writer (object ids, shared strings and empty arrays, list capacities included).
//
// The reader is strict: the root must be the expected class of the expected library (compared
// by simple name), with exactly the declared members and their types; it creates no type by a
// name from the file, and checks every length against the bytes left. A null read into a field
// that is not std::optional gives its empty value (so does a null string within a string list's
// count, which other writers store). Strings are read as valid UTF-8: ill-formed bytes become
// U+FFFD, so that read values can always be written as JSON. On any error the record is left
// as it was.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/storage/file_io.h"
#include "engine/storage/list.h"

namespace engine::nrbf {

// The stored name of a root record: its class and its code library.
struct ClassName {
  std::string_view className;
  std::string_view library;
};

// Thrown by the writer for a declared field type that the format cannot hold (a fault in the
// record's declarations, not in data).
struct UnsupportedField : std::logic_error {
  using std::logic_error::logic_error;
};

// Largest file that ReadFile accepts.
inline constexpr size_t kMaxFileBytes = size_t{16} << 20;

std::string WriteFields(FieldList& fields, ClassName name);
bool ReadFields(std::string_view bytes, FieldList& fields, ClassName name, std::string* error);

template <class R>
constexpr ClassName NameOf() {
  static_assert(
      requires {
        R::kNrbfClass;
        R::kNrbfLibrary;
      },
      "a stored root record declares kNrbfClass and kNrbfLibrary");
  return {R::kNrbfClass, R::kNrbfLibrary};
}

// The record as the bytes of a file.
template <ReflectedRecord R>
std::string Write(const R& record) {
  auto fl = FieldList::Of(const_cast<R&>(record));
  return WriteFields(fl, NameOf<R>());
}

// Reads a record from the bytes of a file; false with a reason (record unchanged) otherwise.
template <ReflectedRecord R>
bool Read(std::string_view bytes, R& record, std::string* error = nullptr) {
  R fresh{};
  auto fl = FieldList::Of(fresh);
  std::string why;
  if (!ReadFields(bytes, fl, NameOf<R>(), &why)) {
    if (error) *error = why;
    return false;
  }
  record = std::move(fresh);
  return true;
}

// Reads a record file; a failure is logged (warning) with the path and leaves the record as
// it was.
template <ReflectedRecord R>
bool ReadFile(const std::string& path, R& record, std::string* error = nullptr) {
  std::string bytes, why;
  bool ok = storage::ReadWholeFile(path, &bytes, kMaxFileBytes, &why) && Read(bytes, record, &why);
  if (!ok) {
    Log::Warning("stored record " + std::string(R::kNrbfClass) + ": " +
                 (why.find(path) == std::string::npos ? "'" + path + "': " : "") + why);
    if (error) *error = why;
  }
  return ok;
}

// Writes a record file atomically (temporary file, flush, rename); a failure is logged
// (error) and leaves the old file.
template <ReflectedRecord R>
bool WriteFile(const std::string& path, const R& record, std::string* error = nullptr) {
  std::string why;
  bool ok = false;
  try {
    ok = storage::WriteFileAtomic(path, Write(record), &why);
  } catch (const UnsupportedField& e) {
    why = e.what();
  }
  if (!ok) {
    Log::Error("stored record " + std::string(R::kNrbfClass) + ": " + why);
    if (error) *error = why;
  }
  return ok;
}

}  // namespace engine::nrbf
