// Records mapped to JSON by field name (case-sensitive), through their field declarations:
// nested records are objects, lists are arrays, enums are integers, std::optional is null or
// the value. Reading: a missing key keeps the record's value (a new record's default), a key
// that names no field is ignored; malformed text or a value of the wrong type (a number out of
// the field's range included) is an error and leaves the record as it was. Writing: keys in
// declaration order (ordered JSON), so the text reads like the record.
//
// These functions do not log: the caller knows what the text was and logs with that.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/storage/list.h"

namespace engine::jsonrec {

// Deepest nesting of arrays and objects that Parse accepts: far above any real file, far below
// what recursive copies and dumps of a value can take.
inline constexpr size_t kMaxNesting = 256;

// Parses JSON text; false with a reason (position included) when malformed, nested too deep or
// holding a number out of range. Every JSON entry point reads its text through this.
bool Parse(std::string_view text, json* out, std::string* error);

// Fills `record` from a parsed JSON object.
template <ReflectedRecord R>
bool FromJsonValue(const json& value, R& record, std::string* error = nullptr) {
  PlainLoadContext ctx(false);
  try {
    LoadRecord(record, value, ctx);
    return true;
  } catch (const FieldError& e) {
    if (error) *error = e.what();
  } catch (const json::exception& e) {
    if (error) *error = e.what();
  }
  return false;
}

// Fills `record` from JSON text.
template <ReflectedRecord R>
bool FromJson(std::string_view text, R& record, std::string* error = nullptr) {
  json value;
  return Parse(text, &value, error) && FromJsonValue(value, record, error);
}

template <ReflectedRecord R>
ordered_json ToJsonValue(const R& record) {
  return StoredField<R>::DumpOrdered(record);
}

// The record as JSON text; `indent` < 0 writes one line. Invalid UTF-8 in strings is replaced.
std::string Dump(const ordered_json& value, int indent = -1);

template <ReflectedRecord R>
std::string ToJson(const R& record, int indent = -1) {
  return Dump(ToJsonValue(record), indent);
}

}  // namespace engine::jsonrec
