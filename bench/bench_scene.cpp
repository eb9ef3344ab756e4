// Scene loading and preference speed: a scene of N objects (each with a component and a child)
// replacing the previous copy of itself, and preference writes (each committed) and reads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"

using namespace engine;

namespace {

std::string MakeFolder() {
  std::string t = std::filesystem::temp_directory_path().string() + "/ballgame-bench-XXXXXX";
  return mkdtemp(t.data()) ? t : "/tmp";
}

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path) << text;
}

void BM_LoadScene(benchmark::State& state) {
  std::string dir = MakeFolder();
  Write(dir + "/scenes/index.json", R"({"scenes": ["Big"]})");
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < state.range(0); ++i) {
    objects.push_back({{"id", i},
                       {"name", "Obj" + std::to_string(i)},
                       {"transform", {{"position", {i, 0, 0}}}},
                       {"components", {{{"type", "AudioSource"}, {"fields", {{"volume", 0.5}}}}}},
                       {"children", {{{"name", "Child"}}}}});
  }
  Write(dir + "/scenes/Big.json", nlohmann::json{{"objects", objects}}.dump());
  Runtime::Reset();
  SceneManager::UseDataFolder(dir);
  for (auto _ : state) {
    // A load as the game does it: requested, then made at the end of a frame.
    SceneManager::LoadScene("Big");
    Runtime::Get().Tick(1 / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
  Runtime::Reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadScene)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

struct PrefsFolder {
  std::string dir = MakeFolder();
  PrefsFolder() {
    AppSettings s;
    s.persistentDataPath = dir;
    Application::Configure(s);
  }
  ~PrefsFolder() {
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
};

void BM_PrefsSetInt(benchmark::State& state) {
  PrefsFolder f;
  int i = 0;
  for (auto _ : state) Prefs::SetInt("CoinsHave", ++i);
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
  PrefsFolder f;
  Prefs::SetInt("CoinsHave", 5);
  for (auto _ : state) benchmark::DoNotOptimize(Prefs::GetInt("CoinsHave"));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace

BENCHMARK_MAIN();
