// The prompts that the game core calls report each call to the trace with its values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/prompts/rate_pop_handler.h"

namespace {

// The components sit on one object with no scene, configuration or save prepared, and no frame is
// run. What is checked is therefore the report each call makes at once, not whether a prompt
// appears.
class ServiceCallsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Runtime::Reset();
    // The sink captures this fixture, so TearDown clears it before the events vector goes. Each
    // event is kept as one object with its name under "ev" and its fields under "f".
    engine::Trace::SetSink([this](const std::string& ev, const nlohmann::json& f) {
      events.push_back({{"ev", ev}, {"f", f}});
    });
    engine::GameObject* g = engine::GameObject::Create("Services");
    hub = g->AddComponent<PluginManager>();
    pages = g->AddComponent<AnalyticsHandler_Pelmora>();
    progression = g->AddComponent<GameAnalytics_Handler_Pelmora>();
    rate = g->AddComponent<RatePopHandler>();
  }
  void TearDown() override {
    engine::Trace::SetSink({});
    engine::Runtime::Reset();
  }
  nlohmann::json Last(const char* ev) const {
    EXPECT_FALSE(events.empty());
    // ASSERT macros cannot be used in a function that returns a value, so the expectation only
    // records the failure and this line keeps back() off an empty vector.
    if (events.empty()) return nullptr;
    EXPECT_EQ(events.back()["ev"], ev);
    return events.back()["f"];
  }

  std::vector<nlohmann::json> events;
  PluginManager* hub = nullptr;
  AnalyticsHandler_Pelmora* pages = nullptr;
  GameAnalytics_Handler_Pelmora* progression = nullptr;
  RatePopHandler* rate = nullptr;
};

TEST_F(ServiceCallsTest, PromptsCarryTheirLevels) {
  rate->ShowRatePopUp(3);
  // The whole object is compared, so an added or missing field fails too. For the share prompt
  // only the name is checked.
  EXPECT_EQ(Last("analytics"),
            (nlohmann::json{{"kind", "prompt"}, {"name", "rate"}, {"level", 3}}));
  hub->ShowSharePopUp(4);
  EXPECT_EQ(Last("analytics")["name"], "share");
}

}  // namespace
