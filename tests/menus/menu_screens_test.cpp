// The menu scene's screens as a player taps them. At menu start and after every screen change
// (level selection in and out, ball selection in and out by either road, settings and gift box
// open and closed) the buttons of the current screen lie inside the screen and do not overlap,
// and a tap reaches the button drawn there: taps all over the screen (every 30 pixels, and at each
// current button's centre and corners) reach that button inside a current button's place and no
// button anywhere else (a button of a screen that is not current included).
// The screens change by taps at the buttons' centres, through the UI's own pointer events.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/storage/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "tests/menus/menu_scene_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;

struct Box {
  float x0, y0, x1, y1;
  bool Contains(Vector2 p, float margin = 0) const {
    return p.x >= x0 - margin && p.x <= x1 + margin && p.y >= y0 - margin && p.y <= y1 + margin;
  }
  bool Overlaps(const Box& o) const {
    return std::min(x1, o.x1) > std::max(x0, o.x0) && std::min(y1, o.y1) > std::max(y0, o.y0);
  }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "[" << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1 << "]";
}

const std::vector<std::string> kMainMenu = {
    "PlayButton",         "SettingsButton",    "GiftBoxButton", "MoreGamesButton",
    "AchievementsButton", "LeaderBoardButton", "ShareButton"};
const std::vector<std::string> kSettings = {"SoundSwitch", "SignInButton", "SettingsCloseButton"};
const std::vector<std::string> kGiftBox = {"GiftBoxCloseButton"};

// Level selection: its buttons and every level button (closed levels are drawn and take the tap
// without reacting); the unlock button only while some level is closed.
std::vector<std::string> LevelScreen(bool unlockButton) {
  std::vector<std::string> names = {"LevelsBackButton", "LevelsBallsButton", "FreeCoinsButton"};
  if (unlockButton) names.push_back("UnlockLevelsButton");
  for (int i = 1; i <= 15; ++i) names.push_back("Level" + std::to_string(i));
  return names;
}

// Ball selection at a ball: the buttons that ball shows beside the screen's own.
std::vector<std::string> BallScreen(std::vector<std::string> forBall, bool unlockAll = true) {
  std::vector<std::string> names = {"BallsBackButton", "NextBallButton", "BallShareButton",
                                    "WatchVideoButton"};
  if (unlockAll) names.push_back("UnlockAllBallsButton");
  names.insert(names.end(), forBall.begin(), forBall.end());
  return names;
}

class MenuScreens : public MenuScene {
 protected:
  static void Run(float seconds) {
    engine::Runtime::Get().Run(static_cast<int>(seconds * 60 + 0.5f));
  }

  static Box ScreenBox(GameObject& g) {
    engine::Vector3 c[4];
    g.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const auto& p : c) {
      b.x0 = std::min(b.x0, p.x);
      b.x1 = std::max(b.x1, p.x);
      b.y0 = std::min(b.y0, p.y);
      b.y1 = std::max(b.y1, p.y);
    }
    return b;
  }

  // The object whose click a tap at `p` reaches, as the pointer events find it: the topmost
  // touch-catching graphic, then the first object from it upwards that takes clicks.
  static GameObject* Reached(Vector2 p) {
    GameObject* hit = engine::EventSystem::RaycastTopmost(p);
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
      for (auto& c : t->gameObject().components()) {
        auto* taker = dynamic_cast<engine::IPointerClickHandler*>(c.get());
        auto* b = dynamic_cast<engine::Behaviour*>(c.get());
        if (taker && b && b->isActiveAndEnabled()) return &t->gameObject();
      }
    }
    return nullptr;
  }

  // A tap of the primary pointer: down in one frame, up in the next.
  static void TapAt(Vector2 p) {
    engine::Input::FeedPointerDown(p);
    Run(1 / 60.f);
    engine::Input::FeedPointerUp();
    Run(1 / 60.f);
  }
  static void Tap(const std::string& name) {
    GameObject* g = Named(name);
    ASSERT_NE(g, nullptr);
    Box b = ScreenBox(*g);
    TapAt({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
  }

  // The current screen's buttons are in view, apart, and the only things a tap can reach.
  static void ExpectScreen(const std::string& what, const std::vector<std::string>& current) {
    SCOPED_TRACE(what);
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    std::vector<std::pair<std::string, Box>> boxes;
    for (const std::string& name : current) {
      GameObject* g = Named(name);
      if (!g) continue;
      EXPECT_TRUE(g->activeInHierarchy()) << name << " is not shown";
      Box b = ScreenBox(*g);
      EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= w && b.y1 <= h)
          << name << " " << b << " is not inside the screen";
      for (const auto& [other, ob] : boxes)
        EXPECT_FALSE(b.Overlaps(ob)) << name << " " << b << " overlaps " << other << " " << ob;
      boxes.emplace_back(name, b);
    }
    // Points every 30 pixels (no button is smaller), and each current button's centre and
    // corners 4 pixels in.
    std::vector<Vector2> points;
    for (float y = 15; y < h; y += 30)
      for (float x = 15; x < w; x += 30) points.push_back({x, y});
    for (const auto& [name, b] : boxes) {
      points.push_back({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2});
      for (float x : {b.x0 + 4, b.x1 - 4})
        for (float y : {b.y0 + 4, b.y1 - 4}) points.push_back({x, y});
    }
    std::ostringstream wrong;
    int faults = 0;
    for (const Vector2& p : points) {
      std::string expected;
      bool nearEdge = false;
      for (const auto& [name, b] : boxes) {
        if (b.Contains(p, 1) && !b.Contains(p, -1)) nearEdge = true;
        if (b.Contains(p)) expected = name;
      }
      if (nearEdge) continue;
      GameObject* reached = Reached(p);
      const std::string got = reached ? reached->name() : "";
      if (got == expected) continue;
      if (++faults <= 8) {
        wrong << "\n  a tap at (" << p.x << ", " << p.y << ") reaches "
              << (got.empty() ? "nothing" : got) << ", where "
              << (expected.empty() ? "no button" : expected) << " is drawn";
      }
    }
    EXPECT_EQ(faults, 0) << wrong.str();
  }
};

TEST_F(MenuScreens, EveryTapReachesTheButtonDrawnThereOnEveryScreen) {
  LoadMenu(3.2f);  // the main menu's entrance and its input blocker are over
  ExpectScreen("menu start", kMainMenu);

  Tap("PlayButton");
  Run(2);
  EXPECT_TRUE(MenuManager::Is_LevelSelPage);
  ExpectScreen("level selection", LevelScreen(true));

  Tap("Level1");
  Run(2);
  EXPECT_EQ(StaticVariables::my_levelSelected, 1);
  ExpectScreen("ball selection over the levels, ball 1", BallScreen({"BallPlayButton"}));
  Tap("NextBallButton");
  ExpectScreen("ball 2", BallScreen({"PrevBallButton", "BuyButton", "Video3Button"}));
  for (int i = 0; i < 4; ++i) Tap("NextBallButton");
  EXPECT_EQ(BallSelectionManager::PlayerNumber, 6);
  ExpectScreen("ball 6, not for sale", BallScreen({"PrevBallButton"}));

  Tap("BallsBackButton");
  Run(2);
  ExpectScreen("level selection after ball selection", LevelScreen(true));

  Tap("LevelsBallsButton");
  Run(2);
  // Back at ball 1 the previous arrow stays from the last visit; there it steps nowhere.
  ExpectScreen("ball selection from the level screen's ball button",
               BallScreen({"BallPlayButton", "PrevBallButton"}));
  Tap("BallsBackButton");
  Run(2);
  ExpectScreen("level selection again", LevelScreen(true));

  Tap("LevelsBackButton");
  Run(3.2f);
  EXPECT_TRUE(MenuManager::Is_MenuPage);
  ExpectScreen("main menu after level selection", kMainMenu);

  Tap("SettingsButton");
  Run(1);
  ExpectScreen("settings open", kSettings);
  Tap("SettingsCloseButton");
  Run(2.6f);
  ExpectScreen("main menu after settings", kMainMenu);

  Tap("GiftBoxButton");
  Run(1);
  ExpectScreen("gift box open", kGiftBox);
  Tap("GiftBoxCloseButton");
  Run(2.6f);
  ExpectScreen("main menu after the gift box", kMainMenu);
}

// With every level open and every ball owned, the two unlock buttons stay where they rest: out of
// the screen, out of reach.
TEST_F(MenuScreens, UnlockButtonsStayOutOfReachWhenEverythingIsOpen) {
  engine::Prefs::SetInt("Levels", 15);
  engine::Prefs::SetString("TotalUnlocked_BallsB", "11111111111");
  LoadMenu(3.2f);
  ExpectScreen("menu start", kMainMenu);
  Tap("PlayButton");
  Run(2);
  ExpectScreen("level selection, every level open", LevelScreen(false));
  Tap("Level15");
  Run(2);
  ExpectScreen("ball selection, every ball owned", BallScreen({"BallPlayButton"}, false));
}

}  // namespace
