// Analytics: each page or level event fans out to the social network (only while its SDK is
// initialised), the analytics SDK and the attribution SDK; level progress goes out as
// progression events; the SDK keys are never traced; the install count is reported once.
#include <gtest/gtest.h>

#include <string>

#include "engine/storage/prefs.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/apps_flyer_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "services/hub/plugin_manager.h"
#include "tests/services/services_fixture.h"

namespace {

// One object carries the hub, the facade and the progression handler, so a test can enter through
// either the hub or the facade and read the result from the same trace. SetUp adds the components
// but runs no frame of its own, which leaves a test room to set fields first.
class AnalyticsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    services = engine::GameObject::Create("PluginManager");
    hub = services->AddComponent<PluginManager>();
    facade = services->AddComponent<AnalyticsHandler_Pelmora>();
    progression = services->AddComponent<GameAnalytics_Handler_Pelmora>();
  }
  // The analytics lines since the last call.
  std::vector<nlohmann::json> Sent() {
    // Events returns the whole list captured so far, and `seen` marks where the last call stopped.
    // With 3 lines read and 6 captured, the next call returns the last 3. A test that uses Sent
    // must not clear the captured events in between, or `seen` would point past the end.
    auto all = Events("analytics");
    std::vector<nlohmann::json> out(all.begin() + static_cast<long>(seen), all.end());
    seen = all.size();
    return out;
  }

  engine::GameObject* services = nullptr;
  PluginManager* hub = nullptr;
  AnalyticsHandler_Pelmora* facade = nullptr;
  GameAnalytics_Handler_Pelmora* progression = nullptr;
  size_t seen = 0;
};

TEST_F(AnalyticsTest, ALevelCompletedGoesToTheThreeServicesInOrder) {
  // A page given as a string and without a level goes out under that string; attribution then gets
  // the name as key and "Pelmora" as value.
  facade->SetReachedPage("level_complete_" + std::to_string(3));
  // The progression event does not pass through the facade. It comes last only because it is
  // called second.
  progression->progressionEvent(sdk::analytics::ProgressionStatus::Complete, "level_3");
  EXPECT_EQ(Sent(), (std::vector<nlohmann::json>{
                        {{"kind", "design"}, {"name", "level_complete_3"}},
                        {{"kind", "attribution"},
                         {"name", "level_complete_3"},
                         {"params", {{"level_complete_3", "Pelmora"}}}},
                        {{"kind", "progression"}, {"status", "Complete"}, {"name", "level_3"}},
                    }))
      << "without an initialised social network its part is left out";

  sdk::Configure({{"social", {{"initialized", true}}}});
  // The enum overload sends the enumerator's name. With no level, the social event has value 1 and
  // empty params.
  facade->SetReachedPage(AnalyticsHandler_Pelmora::Page::Level_Completed);
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["kind"], "social");
  EXPECT_EQ(sent[0]["name"], "Level_Completed");
  EXPECT_EQ(sent[0]["value"], 1);
  EXPECT_TRUE(sent[0]["params"].empty());
  EXPECT_EQ(sent[1], (nlohmann::json{{"kind", "design"}, {"name", "Level_Completed"}}));
  EXPECT_EQ(sent[2]["params"], (nlohmann::json{{"Level_Completed", "Pelmora"}}));
}

TEST_F(AnalyticsTest, TheHubForwardsAPageWithItsLevelWhileTheFacadeExists) {
  sdk::Configure({{"social", {{"initialized", true}}}});
  // The level takes a different form in each service: the number 12 in the social params, a
  // `value` of 12 on the design event, and the string "12" for attribution.
  hub->SetReachedPage(AnalyticsHandler_Pelmora::Page::LC_page, 12);
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0]["params"], (nlohmann::json{{"LC_page", 12}}));
  EXPECT_EQ(sent[1], (nlohmann::json{{"kind", "design"}, {"name", "LC_page"}, {"value", 12}}));
  EXPECT_EQ(sent[2]["params"], (nlohmann::json{{"LC_page", "12"}}));
  hub->SetReachedPage("New_RatePop_Rate_Button_Clicked");
  EXPECT_EQ(Sent().size(), 3u);

  engine::Destroy(facade);
  // The frames let the destruction take effect, and the Sent() after them drops whatever they
  // traced, so the empty check below covers only the hub's two calls.
  Frames();
  Sent();
  hub->SetReachedPage("level_fail_2", 2);
  hub->SetReachedPage(AnalyticsHandler_Pelmora::Page::LF_page);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(AnalyticsTest, TheSdksStartWithTheirKeysAndNeverShowThem) {
  // The keys must be set before Frames(), because the start-up that runs there reports whether a
  // key is present (`keyed`).
  progression->gameKey.value = "game-key-123";
  progression->secretKey.value = "secret-456";
  auto* attribution = services->AddComponent<AppsFlyerHandler>();
  attribution->AppFlyersID.value = "dev-key-789";
  Frames();
  auto sent = Sent();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], (nlohmann::json{{"kind", "init"}, {"service", "analytics"}, {"keyed", true}}));
  EXPECT_EQ(sent[1]["app"], engine::Application::identifier());
  EXPECT_EQ(sent[2], (nlohmann::json{{"kind", "start"}, {"service", "attribution"}}));
  // The search covers every captured event and log line, not just the three analytics lines, so a
  // key leaking through another channel fails too.
  for (const auto& [ev, f] : capture->AllEvents())
    for (const char* key : {"game-key-123", "secret-456", "dev-key-789"})
      EXPECT_EQ(f.dump().find(key), std::string::npos) << ev << " shows a key";
  for (const auto& [level, text] : capture->Logs())
    for (const char* key : {"game-key-123", "secret-456", "dev-key-789"})
      EXPECT_EQ(text.find(key), std::string::npos);
  // Dumps of the components' fields (the runner's probes) show only that a key is set.
  for (engine::Component* c : {static_cast<engine::Component*>(progression),
                               static_cast<engine::Component*>(attribution)}) {
    auto fields = engine::FieldList::Of(*c);
    std::string dump = engine::DumpFields(fields).dump();
    for (const char* key : {"game-key-123", "secret-456", "dev-key-789"})
      EXPECT_EQ(dump.find(key), std::string::npos) << dump;
  }
}

}  // namespace
