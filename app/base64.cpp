/*
 * Decodes base64 text by shifting 6-bit values into an accumulator and emitting three bytes for
 * every four characters, then settles the leftover characters and the padding once the text has
 * ended.
 */
#include "app/base64.h"

#include <cctype>

namespace app {

std::optional<std::string> DecodeBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned bits = 0;
  int count = 0;  // 6-bit groups in the current quantum
  int padding = 0;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    int v = value(c);
    if (v < 0) return std::nullopt;
    bits = (bits << 6) | static_cast<unsigned>(v);
    if (++count == 4) {
      out.push_back(static_cast<char>((bits >> 16) & 0xFF));
      out.push_back(static_cast<char>((bits >> 8) & 0xFF));
      out.push_back(static_cast<char>(bits & 0xFF));
      bits = 0;
      count = 0;
    }
  }
  // A single leftover character carries 6 bits, too few for a byte.
  if (count == 1) return std::nullopt;
  // Padding may be left out, but if present it must fill the last group to four: "QQ==" passes
  // with 2 + 2, "QQ=" fails.
  if (padding > 0 && (count == 0 || count + padding != 4)) return std::nullopt;
  if (count == 2) {
    // Two characters hold 12 bits, of which the low 4 are dropped: "QQ" gives 16 * 64 + 16 = 1040,
    // and 1040 >> 4 is 65, the letter A.
    out.push_back(static_cast<char>((bits >> 4) & 0xFF));
  } else if (count == 3) {
    out.push_back(static_cast<char>((bits >> 10) & 0xFF));
    out.push_back(static_cast<char>((bits >> 2) & 0xFF));
  }
  return out;
}

}  // namespace app
