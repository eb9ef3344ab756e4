#include "app/summary.h"

#include <sstream>

namespace app {

namespace {
const nlohmann::json* At(const nlohmann::json& j, std::initializer_list<const char*> path) {
  const nlohmann::json* p = &j;
  for (const char* k : path) {
    if (!p->is_object() || !p->contains(k)) return nullptr;
    p = &(*p)[k];
  }
  return p;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

void Summary::Observe(const std::string& ev, const nlohmann::json& f) {
  if (ev == "scene_loaded" && f.contains("name") && f["name"].is_string()) {
    scenes_.push_back(f["name"].get<std::string>());
  } else if (ev == "analytics" && f.contains("name") && f["name"].is_string()) {
    std::string n = f["name"].get<std::string>();
    if (StartsWith(n, "level_start_") || StartsWith(n, "level_complete_") ||
        StartsWith(n, "level_fail_"))
      level_ = n;
  } else if (ev == "file" && f.value("op", "") == "write" && f.contains("path") &&
             f["path"].is_string()) {
    written_[f["path"].get<std::string>()] = f.value("bytes", 0LL);
  } else if (ev == "log" && f.value("level", "") == "error") {
    ++errors_;
  }
}

std::string Summary::Text(const nlohmann::json& state, bool saveWritten, long long saveBytes,
                          const std::string& tracePath, size_t traceLines) const {
  std::ostringstream o;
  o << "Run summary\n";
  o << "  scenes visited: ";
  if (scenes_.empty()) o << "none";
  for (size_t i = 0; i < scenes_.size(); ++i) o << (i ? " > " : "") << scenes_[i];
  o << "\n  level result:   ";
  if (StartsWith(level_, "level_complete_")) {
    o << "level " << level_.substr(15) << " complete";
  } else if (StartsWith(level_, "level_fail_")) {
    o << "level " << level_.substr(11) << " failed";
  } else if (StartsWith(level_, "level_start_")) {
    o << "level " << level_.substr(12) << " started, not finished";
  } else if (auto* done = At(state, {"static", "StaticVariables", "Is_LevelComplete"});
             done && done->is_boolean() && done->get<bool>()) {
    o << "level complete";
  } else {
    o << "no level played";
  }
  o << "\n  coins:          ";
  bool any = false;
  auto coin = [&](const nlohmann::json* v, const char* what) {
    if (!v || !v->is_number()) return;
    o << (any ? ", " : "") << v->dump() << " " << what;
    any = true;
  };
  coin(At(state, {"static", "GameManager", "LEVELCOINS"}), "in the level");
  coin(At(state, {"static", "PlayerController", "CoinsCount"}), "picked up by the ball");
  coin(At(state, {"prefs", "CoinsHave"}), "owned (CoinsHave)");
  if (!any) o << "none recorded";
  o << "\n  save file:      ";
  auto it = written_.find("SaveData.sd");
  if (it != written_.end()) {
    o << "SaveData.sd written (" << it->second << " bytes)";
  } else if (saveWritten) {
    o << "SaveData.sd written (" << saveBytes << " bytes)";
  } else {
    o << "not written";
  }
  if (errors_ > 0) o << "\n  error lines:    " << errors_;
  o << "\n  trace:          " << (tracePath.empty() ? "standard output" : tracePath) << " ("
    << traceLines << " lines)\n";
  return o.str();
}

}  // namespace app
