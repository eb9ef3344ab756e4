// Lives with the obstacle tests: that binary links every game library with the real level pieces.
// The shipped scene data: the start scene and the game scene load without a fault, every level
// object carries the pieces the ball reacts to, and the course holds the ball where the level
// flow expects it (start object, goal, fall zone).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/camera_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "core/static_variables.h"
#include "core/ui_manager.h"
#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "engine/ui/text.h"
#include "tests/obstacles/game_scene_fixture.h"
#include "tests/support/capture.h"

namespace {

using engine::GameObject;
using engine::Vector3;

class SceneData : public GameSceneTest {
 protected:
  static void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine::Runtime::Get().Tick(1 / 60.f);
  }

  static GameObject& Ball() {
    GameObject* b = GameObject::FindWithTag("Player");
    if (!b) throw std::runtime_error("no ball");
    return *b;
  }

  // Moves the ball (and its body, at rest) to a point.
  static void Place(Vector3 at) {
    Ball().transform().SetPosition(at);
    if (auto* rb = Ball().GetComponent<engine::Rigidbody>()) {
      rb->SetVelocity(Vector3::Zero());
      rb->SetAngularVelocity(Vector3::Zero());
    }
  }

  static Vector3 PositionOf(const std::string& tag) {
    GameObject* g = GameObject::FindWithTag(tag);
    if (!g) throw std::runtime_error("nothing tagged " + tag);
    return g->transform().position();
  }

  testsupport::LoggedLines errors_;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST_F(SceneData, StartSceneHoldsTheProgressHandler) {
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
  Run(1);
  EXPECT_TRUE(Singleton<SaveDataHandler>::Instance);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "/SaveData.sd"));
  EXPECT_EQ(engine::SceneFiles::BuildIndexOf("Start"), 0);
  // The game scene's own handler (there for runs that start in it) gives way to this one.
  SaveDataHandler* first = Singleton<SaveDataHandler>::Instance.get();
  engine::SceneManager::LoadScene("BallGame_Iron");
  Run(1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "BallGame_Iron");
  EXPECT_EQ(Singleton<SaveDataHandler>::Instance.get(), first);
  int handlers = 0;
  for (GameObject* g : engine::detail::AllObjects())
    if (g->IsAlive() && g->name() == "SaveDataHandler") ++handlers;
  EXPECT_EQ(handlers, 1);
  EXPECT_TRUE(errors_.empty()) << Joined(errors_.Lines());
}

// Every level object (levels 1 to 3, one fresh world each): the pieces the ball reacts to, and the
// ball resting at the start object.
class EachLevel : public SceneData, public ::testing::WithParamInterface<int> {};

TEST_P(EachLevel, LoadsAndHoldsTheBallAtItsStart) {
  const std::vector<std::pair<std::string, int>> tags = {{"SaveBall", 1},
                                                         {"SavePoint1", 1},
                                                         {"SavePoint2", 1},
                                                         {"SavePoint3", 1},
                                                         {"Win", 1},
                                                         {"Finish", 1},
                                                         {"Glass", 1},
                                                         {"Jump", 1},
                                                         {"CamLeft", 1},
                                                         {"CamRight", 1},
                                                         {"FallingGlassEnter", 1},
                                                         {"FallingGlassExit", 1},
                                                         {"Coin", 3},
                                                         {"KEY", 1},
                                                         {"Star", 1}};
  const int level = GetParam();
  LoadGame(level);
  Run(5);
  ASSERT_TRUE(errors_.empty()) << Joined(errors_.Lines());
  ASSERT_TRUE(GameManager::Instance->NewLevel);
  EXPECT_EQ(GameManager::Instance->NewLevel->name(),
            "Level" + std::to_string(level + 1) + "(Clone)");
  for (const auto& [tag, atLeast] : tags) {
    EXPECT_GE(static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size()), atLeast) << tag;
  }
  for (GameObject* coin : GameObject::FindGameObjectsWithTag("Coin")) {
    bool hasPickup = false;
    for (const auto& c : coin->components()) hasPickup |= c->TypeName() == "Coins";
    EXPECT_TRUE(hasPickup) << coin->name();
  }
  // The start placement put the ball on the start object; it rests there on the floor.
  Vector3 start = PositionOf("SaveBall"), ball = Ball().transform().position();
  EXPECT_NEAR(ball.x, start.x, 0.05);
  EXPECT_NEAR(ball.z, start.z, 0.05);
  EXPECT_NEAR(ball.y, 0.3, 0.05);
  EXPECT_TRUE(Savepoints::noSavePoints);
  EXPECT_TRUE(StaticVariables::Is_GameStart);
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevel, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return "Level" + std::to_string(i.param + 1);
                         });

// Code that picks a scene object by its position among its parent's children finds there what
// it means: the level-complete page's payout hides positions 1 and 3 (the claim button and the
// multiplier bar) and leaves the level number and the coin count; the coin-total bar's first
// child is its text; a rate star's first child is its lit image; a social button's first child is
// the badge hidden once followed; language button i of the board stands for language i; level
// button i of the list is level i + 1. `every`: the list is all of the parent's children.
TEST_F(SceneData, ChildrenThatCodePicksByPositionStandWhereTheCodeLooks) {
  struct Row {
    const char* scene;
    const char* parent;
    std::vector<std::string> children;
    bool every;
  };
  std::vector<std::string> levels, languages;
  for (int i = 1; i <= 15; ++i) levels.push_back("Level" + std::to_string(i));
  for (int i = 0; i < 4; ++i) languages.push_back("LanguageButton" + std::to_string(i));
  const Row rows[] = {
      {"BallGame_Iron",
       "LevelComplete_UI",
       {"LevelNumberComplete", "ClaimButton", "CoinsCollected", "MultiplierBar", "Nothanks"},
       false},
      {"BallGame_Iron", "totalcoinsbar", {"TotalCoinsText"}, false},
      {"BallGame_Iron", "0", {"StarLit0"}, false},
      {"BallGame_Iron", "1", {"StarLit1"}, false},
      {"BallGame_Iron", "2", {"StarLit2"}, false},
      {"BallGame_Iron", "3", {"StarLit3"}, false},
      {"BallGame_Iron", "4", {"StarLit4"}, false},
      {"MenuScene", "LikeButton", {"LikeButtonBadge"}, false},
      {"MenuScene", "SubscribeButton", {"SubscribeButtonBadge"}, false},
      {"MenuScene", "FollowButton", {"FollowButtonBadge"}, false},
      {"MenuScene", "InstaFollowButton", {"InstaFollowButtonBadge"}, false},
      {"Login", "LanguageBoard", languages, true},
      {"Menu", "Levels", levels, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.scene) + ": " + row.parent);
    if (engine::SceneManager::GetActiveScene().name != row.scene) {
      engine::Runtime::Reset();
      ASSERT_TRUE(engine::SceneManager::UseDataFolder(BALLGAME_SOURCE_DIR "/data"));
      ASSERT_TRUE(engine::SceneManager::LoadSceneNow(row.scene));
    }
    engine::Transform* parent = nullptr;
    for (GameObject* g : engine::Runtime::Get().LiveObjects())
      if (!parent && g->name() == row.parent) parent = &g->transform();
    ASSERT_NE(parent, nullptr);
    std::vector<std::string> found;
    for (engine::Transform* child : parent->children()) found.push_back(child->gameObject().name());
    if (!row.every && found.size() > row.children.size()) found.resize(row.children.size());
    EXPECT_EQ(found, row.children);
  }
  // The coin-total bar's first child carries the text that the payout writes.
  engine::Runtime::Reset();
  ASSERT_TRUE(engine::SceneManager::UseDataFolder(BALLGAME_SOURCE_DIR "/data"));
  LoadGame(0);
  engine::Transform& bar = uiManager::instance->totalcoinsbar->transform();
  EXPECT_NE(bar.GetChild(0)->gameObject().GetComponent<engine::Text>(), nullptr);
}

// At load only the level music starts (the level manager fades it in); every other source, the
// button click among them, waits to be asked.
TEST_F(SceneData, OnlyTheLevelMusicPlaysWhenTheGameSceneLoads) {
  LoadGame(0);
  Run(0.1f);
  std::vector<std::string> playing;
  for (engine::AudioSource* a : engine::FindAllOfType<engine::AudioSource>(true))
    if (a->isPlaying()) playing.push_back(a->gameObject().name());
  EXPECT_EQ(playing, std::vector<std::string>{"PlayArea_BGS"});
}

TEST_F(SceneData, GoalCompletesTheLevelOneSecondLater) {
  LoadGame(0);
  Run(1);
  GameObject* panel = GameManager::Instance->LevelComplete_UI.get();
  ASSERT_NE(panel, nullptr);
  Place(PositionOf("Win"));
  Run(0.5);
  EXPECT_TRUE(StaticVariables::Is_LevelComplete);
  EXPECT_FALSE(panel->activeSelf());
  Run(1);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(Singleton<SaveDataHandler>::Instance->SaveData.levelsCompleted, 1);
  EXPECT_TRUE(errors_.empty()) << Joined(errors_.Lines());
}

// A ball pushed off the course's edge lands in the fall zone under it.
TEST_F(SceneData, FallOffTheCourseFailsTheLevel) {
  LoadGame(0);
  Run(1);
  Vector3 start = PositionOf("SaveBall");
  Place(start + Vector3(6, 1, 0));
  Run(3);
  EXPECT_TRUE(GameManager::Instance->LevelFail_UI->activeSelf());
  EXPECT_TRUE(errors_.empty()) << Joined(errors_.Lines());
}

}  // namespace
