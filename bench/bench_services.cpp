// Localisation speed: the packaged language table read from the data folder and cut into its
// languages (what the start scene does once), and the lookup of every key of the table in the
// current language (what a language change does for each observed label).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/scene/assets.h"
#include "engine/storage/prefs.h"
#include "services/localisation/language_handler.h"
#include "services/localisation/text_reader.h"

using namespace engine;

namespace {

// A fresh runtime with a temporary persistent folder (the preference of the current language)
// and the installed data folder.
struct World {
  std::string dir;
  World() {
    std::string t = std::filesystem::temp_directory_path().string() + "/ballgame-bench-XXXXXX";
    dir = mkdtemp(t.data()) ? t : "/tmp";
    AppSettings s;
    s.persistentDataPath = dir;
    Application::Configure(s);
    Prefs::Close();
    Runtime::Reset();
  }
  ~World() {
    Runtime::Reset();
    Prefs::Close();
    std::filesystem::remove_all(dir);
  }
  static Localization::TextReader* NewReader() {
    return GameObject::Create("Localization")->AddComponent<Localization::TextReader>();
  }
};

void BM_LanguageTableLoad(benchmark::State& state) {
  World w;
  size_t keys = 0;
  for (auto _ : state) {
    Assets::Clear();  // read the file again, as at start
    Localization::TextReader* reader = World::NewReader();
    keys = reader->allLanguages.empty() ? 0 : reader->allLanguages[0].keyValuePair.size();
    state.PauseTiming();
    DestroyImmediate(&reader->gameObject());
    state.ResumeTiming();
  }
  if (keys == 0) state.SkipWithError("the packaged table has no keys");
  state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_LanguageTableLoad)->Unit(benchmark::kMicrosecond);

void BM_LanguageLookupEveryKey(benchmark::State& state) {
  World w;
  Localization::TextReader* reader = World::NewReader();
  if (reader->allLanguages.size() < 2) {
    state.SkipWithError("the packaged table has fewer than two languages");
    return;
  }
  std::vector<std::string> keys;
  for (const auto& [key, text] : reader->allLanguages[0].keyValuePair) keys.push_back(key);
  LanguageHandler::SetCurrentLanguageIndex(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (const std::string& key : keys)
      benchmark::DoNotOptimize(LanguageHandler::GetCurrentLanguageText(key));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_LanguageLookupEveryKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
