// Strict base64 decoding of scenario files and canned HTTP bodies.
#pragma once

#include <optional>
#include <string>

namespace app {
// The decoded bytes; nullopt for text that is not base64 (standard alphabet, padding optional,
// whitespace ignored).
std::optional<std::string> DecodeBase64(const std::string& text);
}  // namespace app
