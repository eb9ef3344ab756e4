// The menu-ad scene's ways on where its configuration leaves it no ad to show, and the image
// ad's texture per orientation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/scene/scene_manager.h"
#include "services/config/server_data_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/promo/menu_ad_handler.h"
#include "services/save/game_data_handler.h"
#include "tests/engine/image_files.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;

// The hub (its start-up switched off) with the configuration, the save and the queue, kept
// across loads; the menu-ad scene at build index 1 and the next scene after it.
class MenuAdTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Scenes({{"Start", "[]"},
            {"BaseScene", R"([{"name": "MenuAdHandler", "components": [
                {"type": "MenuAdHandler_Pelmora", "fields": {"MenuAd": {"id": "Panel"},
                 "menuAd": {"id": "PanelImage", "component": "Image"}}}]},
                {"id": "Panel", "name": "Panel", "active": false, "children": [
                 {"id": "PanelImage", "name": "PanelImage", "components": [
                  {"type": "Image"}]}]}])"},
            {"Next", "[]"},
            {"Elsewhere", R"([{"name": "MenuAdHandler", "components": [
                {"type": "MenuAdHandler_Pelmora"}]}])"}});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
    engine::Runtime::Get().BeginBatch();
    hub = AddIdleHub();
    GameObject* g = &hub->gameObject();
    hub->NextScene = "Next";
    config = g->AddComponent<ServerDataHandler>();
    g->AddComponent<GameDataHandler>();
    g->AddComponent<MainThread>();
    engine::Runtime::Get().EndBatch();
    Frames(1);
  }
  // Plays `scene` with the menu ads `ads` at index `index` until it settles.
  std::string WhereItGoes(const std::string& scene, std::vector<ADS> ads, int index) {
    config->BaseData.MenuAds = std::move(ads);
    engine::SceneManager::LoadScene(scene);
    Frames(1);
    if (MenuAdHandler_Pelmora* m = MenuAdHandler_Pelmora::Instance.get()) m->PresentAdIndex = index;
    Frames(10);
    return engine::SceneManager::GetActiveScene().name;
  }

  PluginManager* hub = nullptr;
  ServerDataHandler* config = nullptr;
};

TEST_F(MenuAdTest, WithNoAdToShowTheSceneGoesOn) {
  struct Case {
    const char* name;
    const char* scene;
    std::vector<ADS> ads;
    int index;
  } cases[] = {
      {"no menu ads", "BaseScene", {}, 0},
      {"NONE", "BaseScene", {ADS::NONE}, 0},
      {"a network shown nowhere here", "BaseScene", {ADS::VUNGLE}, 0},
      {"an index past the list", "BaseScene", {ADS::PELMORA}, 1},
      {"a negative index", "BaseScene", {ADS::PELMORA}, -1},
      {"ADMOB outside build index 1", "Elsewhere", {ADS::ADMOB}, 0},
      {"ADMOB with an interstitial still loading", "BaseScene", {ADS::ADMOB}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hub->LoadedAd = std::string(c.name).find("loading") != std::string::npos ? ADS::LOADING
                                                                            : ADS::NONE;
    EXPECT_EQ(WhereItGoes(c.scene, c.ads, c.index), "Next");
  }
  EXPECT_TRUE(Errors().empty());
}

void WriteAdFile(const testsupport::AppFolders& folders, const std::string& bytes) {
  std::FILE* f = std::fopen((folders.persistent() + "/pelmora_ad.jpg").c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

TEST_F(MenuAdTest, TheImageAdStartsAtThePortraitOrLandscapeSizeAndTakesTheImagesOwn) {
  config->BaseData.MenuAds = {ADS::PELMORA};
  // A file that does not decode leaves the texture at the size it was made with.
  WriteAdFile(*folders, "not an image");
  for (bool portrait : {true, false}) {
    SCOPED_TRACE(portrait ? "portrait" : "landscape");
    MenuAdHandler_Pelmora::isAdLoaded = false;
    hub->isPotraitGame = portrait;
    engine::SceneManager::LoadScene("BaseScene");
    Frames(2);
    MenuAdHandler_Pelmora* m = MenuAdHandler_Pelmora::Instance.get();
    ASSERT_TRUE(m && m->menuAdTexture);
    EXPECT_EQ(m->menuAdTexture->width(), portrait ? 338 : 600);
    EXPECT_EQ(m->menuAdTexture->height(), portrait ? 600 : 372);
    EXPECT_FALSE(m->MenuAd->activeSelf());
    Frames(10);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Next") << "passed over";
  }
  EXPECT_EQ(capture->ErrorsContaining("menu ad: "), 2);

  // An image that decodes: the texture takes its size and the panel shows all of it.
  WriteAdFile(*folders, imagetest::EncodeJpeg(10, 6, false));
  MenuAdHandler_Pelmora::isAdLoaded = false;
  engine::SceneManager::LoadScene("BaseScene");
  Frames(10);
  MenuAdHandler_Pelmora* m = MenuAdHandler_Pelmora::Instance.get();
  ASSERT_TRUE(m && m->menuAdTexture);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "BaseScene") << "held by its ad";
  EXPECT_TRUE(m->MenuAd->activeSelf());
  EXPECT_EQ(m->menuAdTexture->width(), 10);
  EXPECT_EQ(m->menuAdTexture->height(), 6);
  engine::Sprite* sprite = m->menuAd->sprite();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->texture(), m->menuAdTexture.get());
  EXPECT_EQ(sprite->rect().width, 10);
  EXPECT_EQ(sprite->rect().height, 6);
  EXPECT_EQ(sprite->pivot().x, 0);
  EXPECT_EQ(sprite->pivot().y, 0);
  EXPECT_TRUE(MenuAdHandler_Pelmora::isAdLoaded);

  // A later visit in the same process shows no image ad and goes on.
  m->Close();
  Frames(5);
  ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Next");
  engine::SceneManager::LoadScene("BaseScene");
  Frames(10);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Next");
}

TEST_F(MenuAdTest, OtherScenesGoOnThroughTheSameWayWithoutTheMenuAdScene) {
  MenuAdHandler_Pelmora::LoadGameScene();
  Frames(5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Next");
  hub->NextScene.clear();
  MenuAdHandler_Pelmora::LoadGameScene();
  Frames(5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Next");
  EXPECT_EQ(capture->ErrorsContaining("no next scene"), 1);
}

}  // namespace
