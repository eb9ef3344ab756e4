/*
 * Builds store links and hands them to the device to open. Package ids are checked before a link
 * is made, and a refused id ends as an empty optional that OpenDetails skips; publisher names are
 * only escaped.
 */
#include "services/bridge/store_link.h"

#include <cstdio>

#include "engine/core/log.h"
#include "sdk/device/device.h"

namespace store_link {

namespace {

bool IsIdChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Percent-encodes everything but the unreserved characters of a URL.
std::string Escape(const std::string& text) {
  std::string out;
  // Bytes are taken as unsigned so that those above 127 print as two hex digits: "é" in UTF-8
  // becomes %C3%A9. Each escape fills the 4-byte buffer with its terminator.
  for (unsigned char c : text) {
    if (IsIdChar(static_cast<char>(c)) || c == '.' || c == '-' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

bool IsPackageId(const std::string& text) {
  int parts = 0;
  size_t partLength = 0;
  for (char c : text) {
    if (c == '.') {
      if (partLength == 0) return false;
      ++parts;
      partLength = 0;
    } else if (IsIdChar(c)) {
      ++partLength;
    } else {
      return false;
    }
  }
  // Refuses empty text and a trailing dot; the loop has already refused a leading or doubled one.
  if (partLength == 0) return false;
  return parts + 1 >= 2;
}

std::optional<std::string> DetailsLink(const std::string& id, const std::string& source) {
  if (!IsPackageId(id)) {
    engine::Log::Error(source + ": \"" + id + "\" is not a package id; no store page opened");
    return std::nullopt;
  }
  return "market://details?id=" + Escape(id);
}

void OpenDetails(const std::string& id, const std::string& source) {
  if (auto link = DetailsLink(id, source)) sdk::device::Get().OpenURL(*link);
}

std::string PublisherLink(const std::string& publisher) {
  return "market://search?q=pub:" + Escape(publisher);
}

void OpenPublisher(const std::string& publisher) {
  sdk::device::Get().OpenURL(PublisherLink(publisher));
}

}  // namespace store_link
