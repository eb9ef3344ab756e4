#include "engine/net/web_address.h"

#include "engine/core/log.h"

namespace engine::net {

namespace {

constexpr size_t kShownLength = 120;

std::string Shown(const std::string& url) {
  return "'" + (url.size() <= kShownLength ? url : url.substr(0, kShownLength) + "...") + "'";
}

}  // namespace

std::string WebAddressProblem(const std::string& url) {
  size_t rest = 0;
  if (url.starts_with("http://")) {
    rest = 7;
  } else if (url.starts_with("https://")) {
    rest = 8;
  } else {
    return Shown(url) + " is not a web address (http or https)";
  }
  if (rest == url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
    return Shown(url) + " names no host";
  return "";
}

bool CheckWebAddress(const std::string& url, const std::string& what, const std::string& outcome) {
  std::string problem = WebAddressProblem(url);
  if (problem.empty()) return true;
  Log::Error(what + ": " + problem + "; " + outcome);
  return false;
}

}  // namespace engine::net
