// Reading files of the packaged data folder (Application::dataPath()).
#pragma once

#include <optional>
#include <string>

namespace engine::DataFiles {
// dataPath + "/" + relative.
std::string PathOf(const std::string& relative);
// The whole file, or nullopt when it cannot be read.
std::optional<std::string> Read(const std::string& path);
}  // namespace engine::DataFiles
