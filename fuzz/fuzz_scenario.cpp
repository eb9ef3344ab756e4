// The runner's scenario reader on any text: a scenario error naming the fault, or a scenario.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/scenario.h"
#include "engine/storage/json/json_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  app::json j;
  if (!engine::jsonrec::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &j,
                              nullptr)) {
    return 0;
  }
  try {
    app::Scenario s = app::ParseScenario(j, "fuzz.json", "/nonexistent-fuzz-folder");
    for (auto& step : s.steps) (void)step.Where();
  } catch (const app::ScenarioError&) {
  }
  return 0;
}
