#include "engine/storage/json/json_record.h"

namespace engine::jsonrec {

namespace {
// Whether arrays and objects in `text` nest deeper than `limit` (string contents skipped).
// Checked before parsing, since parsed values are copied, dumped and walked recursively.
bool NestsDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}
}  // namespace

bool Parse(std::string_view text, json* out, std::string* error) {
  if (NestsDeeperThan(text, kMaxNesting)) {
    if (error) {
      *error = "malformed JSON: arrays and objects nested deeper than " +
               std::to_string(kMaxNesting) + " levels";
    }
    return false;
  }
  try {
    *out = json::parse(text.begin(), text.end());
    return true;
  } catch (const json::exception& e) {
    // Syntax errors, and numbers out of range (1e400) as well.
    if (error) *error = std::string("malformed JSON: ") + e.what();
  }
  return false;
}

std::string Dump(const ordered_json& value, int indent) {
  return value.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace engine::jsonrec
