// The configuration load: the remote record, else the packaged file (with its interstitial list
// dropped after a failed remote load), else the scene's record, always with the fixed values
// written over it and the hub told at the end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/web_request.h"
#include "engine/storage/json/json_record.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "tests/services/services_fixture.h"

namespace {

using List = std::vector<ADS>;
constexpr ADS IS = ADS::IRONSOURCE;

class ConfigTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    engine::net::SetPackagedDataPath(data.path());
    auto* g = engine::GameObject::Create("PluginManager");
    hub = g->AddComponent<PluginManager>();
    config = g->AddComponent<ServerDataHandler>();
    config->BaseDataFileName = "BaseData";
    config->FacebookShareLink = "https://share.example/fixed";
    config->BaseData.RewardVideoAds = {ADS::VUNGLE};  // the scene's record
    config->BaseData.InterstitialAds = {ADS::ADMOB, ADS::ADMOB};
    Frames();  // the hub's own start-up (offline: no probe in this scene) is over
    capture->ClearLogs();
    hub->isInternetAvailable = true;
    hub->BaseDataURL = "file://" + data.File("remote.json");
  }
  void TearDown() override {
    engine::net::SetPackagedDataPath("");
    ServicesTest::TearDown();
  }
  // Runs the load to its end; true when the hub was told (it logs that it has no next scene).
  bool Load() {
    hub->StartRoutine(config->LoadServerData());
    for (int i = 0; i < 200 && !config->isInitilized; ++i) {
      // Each frame sees every request that has been started so far finished.
      for (int wait = 0; wait < 5000 && engine::net::CurrentActivity().unfinished > 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames();
    }
    for (const auto& [level, text] : capture->Logs())
      if (text.find("no next scene") != std::string::npos) return true;
    return false;
  }
  void ExpectFixedValues() const {
    const BaseData& b = config->BaseData;
    EXPECT_TRUE(config->isInitilized);
    EXPECT_EQ(b.InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(b.RewardedAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(b.BackupRotationalInterstitialAdsCount, 2);
    EXPECT_EQ(b.BackupRotationalRewardedAdsCount, 2);
    EXPECT_EQ(b.Share.FacebookShare, "https://share.example/fixed");
  }

  PluginManager* hub = nullptr;
  ServerDataHandler* config = nullptr;
};

const char* kPackaged =
    R"({"InterstitialAds": [3, 2], "RewardVideoAds": [1], "version": {"armv7": "1.0"},
        "InterstitialAdsShowingType": 0, "BackupRotationalRewardedAdsCount": 9,
        "Share": {"FacebookShare": "https://share.example/file", "TwitterShare": "t"}})";

TEST_F(ConfigTest, TheRemoteRecordWithTheFixedValuesOverIt) {
  data.Write("remote.json", R"({"InterstitialAds": [2], "RewardVideoAds": [3, 1],
      "RewardedAdsShowingType": 0, "AdsDelay": {"LevelCompletedDelay": 1.5},
      "unknownKey": [1, 2], "version": {"armv7": "1.0"}})");
  data.Write("BaseData.txt", kPackaged);
  ASSERT_TRUE(Load());
  ExpectFixedValues();
  EXPECT_EQ(config->BaseData.InterstitialAds, (List{ADS::ADMOB, IS, IS, IS, IS}));
  EXPECT_EQ(config->BaseData.RewardVideoAds, (List{ADS::VUNGLE, ADS::ENGINEADS, IS, IS, IS, IS}));
  EXPECT_FLOAT_EQ(config->BaseData.AdsDelay.LevelCompletedDelay, 1.5f);
  EXPECT_EQ(config->BaseData.exitPageAdType, 0) << "a key the text leaves out keeps its default";
  EXPECT_TRUE(Errors().empty());
}

// A remote load that fails (no answer, or a body that is no configuration) reads the packaged
// file instead and drops the file's interstitial list; a failed packaged read keeps the scene's
// record. Either way the fixed values follow and the hub is told.
TEST_F(ConfigTest, FallbacksWhenTheRemoteOrThePackagedFileFails) {
  struct Case {
    const char* name;
    const char* remote;    // nullptr: no file (a network error)
    const char* packaged;  // nullptr: no file
    List interstitials, rewarded;
    int errors;
  } cases[] = {
      {"remote missing", nullptr, kPackaged, {IS, IS, IS, IS}, {ADS::ENGINEADS, IS, IS, IS, IS}, 1},
      {"remote malformed", "{\"InterstitialAds\": [", kPackaged, {IS, IS, IS, IS},
       {ADS::ENGINEADS, IS, IS, IS, IS}, 1},
      {"remote of the wrong shape", "{\"InterstitialAds\": \"ADMOB\"}", kPackaged,
       {IS, IS, IS, IS}, {ADS::ENGINEADS, IS, IS, IS, IS}, 1},
      {"remote delay beyond a float", R"({"AdsDelay": {"AdToAdDelay": 1e39}})", kPackaged,
       {IS, IS, IS, IS}, {ADS::ENGINEADS, IS, IS, IS, IS}, 1},
      {"both missing", nullptr, nullptr, {ADS::ADMOB, ADS::ADMOB, IS, IS, IS, IS},
       {ADS::VUNGLE, IS, IS, IS, IS}, 2},
      {"remote missing, packaged malformed", nullptr, "not json",
       {ADS::ADMOB, ADS::ADMOB, IS, IS, IS, IS}, {ADS::VUNGLE, IS, IS, IS, IS}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::filesystem::remove(data.File("remote.json"));
    std::filesystem::remove(data.File("BaseData.txt"));
    if (c.remote) data.Write("remote.json", c.remote);
    if (c.packaged) data.Write("BaseData.txt", c.packaged);
    ASSERT_TRUE(Load()) << "the hub is told on every path";
    ExpectFixedValues();
    EXPECT_EQ(config->BaseData.InterstitialAds, c.interstitials);
    EXPECT_EQ(config->BaseData.RewardVideoAds, c.rewarded);
    EXPECT_EQ(Errors().size(), static_cast<size_t>(c.errors));
  }
}

TEST_F(ConfigTest, OfflineTheRoutineReadsThePackagedFileAndKeepsItsInterstitials) {
  hub->isInternetAvailable = false;
  data.Write("remote.json", R"({"InterstitialAds": [7]})");
  data.Write("BaseData.txt", kPackaged);
  ASSERT_TRUE(Load());
  ExpectFixedValues();
  EXPECT_EQ(config->BaseData.InterstitialAds, (List{ADS::VUNGLE, ADS::ADMOB, IS, IS, IS, IS}));
  EXPECT_EQ(config->PackagedFileAddress(),
            "jar:file://" + engine::Application::dataPath() + "!/assets/BaseData.txt");
}

TEST_F(ConfigTest, EnumValuesNoMemberHasAreLoggedAndReplaced) {
  data.Write("remote.json",
             R"({"InterstitialAdsShowingType": 7, "MenuAds": [0, 42, -1, 8], "exitPageAdType": 7})");
  hub->isInternetAvailable = true;
  BaseData parsed;
  ASSERT_TRUE(engine::jsonrec::FromJson(
      R"({"InterstitialAdsShowingType": 7, "RewardedAdsShowingType": 2, "MenuAds": [0, 42, -1, 8]})",
      parsed));
  parsed.Validate("test");
  EXPECT_EQ(parsed.InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
  EXPECT_EQ(parsed.RewardedAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
  EXPECT_EQ(parsed.MenuAds, (List{ADS::PELMORA, ADS::NONE}));
  EXPECT_EQ(Errors().size(), 3u);
  ASSERT_TRUE(Load());
  EXPECT_EQ(config->BaseData.MenuAds, (List{ADS::PELMORA, ADS::NONE}));
  EXPECT_EQ(config->BaseData.exitPageAdType, 7) << "the back key's own rule handles other values";
}

TEST_F(ConfigTest, AnExitPageAdTypeOutsideItsThreeValuesIsKeptWithOneWarning) {
  for (int value : {-1, 0, 1, 2, 3, 99}) {
    SCOPED_TRACE(value);
    capture->ClearLogs();
    auto parsed = ServerDataHandler::ParseBaseData(
        "{\"exitPageAdType\": " + std::to_string(value) + "}", "'remote'");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->exitPageAdType, value);
    std::vector<std::string> warnings;
    for (const auto& [level, text] : capture->Logs())
      if (level == engine::LogLevel::Warning) warnings.push_back(text);
    if (value >= 0 && value <= 2) {
      EXPECT_TRUE(warnings.empty());
    } else {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_EQ(warnings[0].find("configuration 'remote': exitPageAdType " + std::to_string(value) +
                                 " is none of"),
                0u)
          << warnings[0];
    }
    EXPECT_TRUE(Errors().empty());
  }
}

}  // namespace
