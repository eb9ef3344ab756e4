/*
 * Builds paths under the data folder and reads whole files, leaving callers to report failures.
 */
#include "engine/scene/data_files.h"

#include <fstream>
#include <sstream>

#include "engine/app/application.h"

namespace engine::DataFiles {

std::string PathOf(const std::string& relative) {
  std::string base = Application::dataPath();
  if (!base.empty() && base.back() != '/') base += '/';
  return base + relative;
}

std::optional<std::string> Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file sets the fail bit on ss, so only `in` is tested and the result is an empty
  // string.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

}  // namespace engine::DataFiles
