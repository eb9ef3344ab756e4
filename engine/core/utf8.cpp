#include "engine/core/utf8.h"

namespace engine::utf8 {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at `i`, or 0 with `*subpart` set to the bytes that form
// the longest start of one (at least 1).
size_t SequenceAt(std::string_view t, size_t i, size_t* subpart) {
  auto c = static_cast<unsigned char>(t[i]);
  if (c < 0x80) return 1;
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;  // no overlong forms
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    *subpart = 1;
    return 0;
  }
  size_t j = i + 1;
  for (size_t got = 0; got < need; ++got, ++j) {
    if (j >= t.size()) break;
    auto d = static_cast<unsigned char>(t[j]);
    if (d < lo || d > hi) break;
    lo = 0x80;
    hi = 0xBF;
  }
  if (j - i == need + 1) return need + 1;
  *subpart = j - i;
  return 0;
}

}  // namespace

bool IsValid(std::string_view text) {
  size_t subpart = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceAt(text, i, &subpart);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Repaired(std::string_view text) {
  if (IsValid(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  size_t subpart = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = SequenceAt(text, i, &subpart);
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out.append(kReplacement);
      i += subpart;
    }
  }
  return out;
}

}  // namespace engine::utf8
