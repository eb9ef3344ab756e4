#include "engine/storage/json/json_record.h"

namespace engine::jsonrec {

bool Parse(std::string_view text, json* out, std::string* error) {
  try {
    *out = json::parse(text.begin(), text.end());
    return true;
  } catch (const json::parse_error& e) {
    if (error) *error = std::string("malformed JSON: ") + e.what();
  }
  return false;
}

std::string Dump(const ordered_json& value, int indent) {
  return value.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace engine::jsonrec
