// UTF-8 checking for text from outside (save files, the network) before it reaches JSON output,
// which takes valid UTF-8 only.
#pragma once

#include <string>
#include <string_view>

namespace engine::utf8 {

bool IsValid(std::string_view text);

// `text` with every ill-formed sequence replaced by U+FFFD, one replacement for each maximal
// subpart of a sequence (the standard practice, and what the other runtime's decoder does).
std::string Repaired(std::string_view text);

}  // namespace engine::utf8
