// Level selection of the menu scene: the list of level buttons with their locks (a level is
// open when its number is not above the open-level count under the preference "Levels"), the
// scroll towards the last open level, and the choice of a level, which leads to ball selection.
// `StarsManageLS` sits on each level button and shows that level's stars from the star string.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Image;
class Scrollbar;
}  // namespace engine

class LevelSelectionManager : public engine::Behaviour {
 public:
  static inline engine::Ref<LevelSelectionManager> Instance;  // set at creation
  static inline int UnlockedLvlNumbr = 0;  // the open-level count read when the list started
  static constexpr int TOTAL_LEVELS = 15;

  engine::Ref<engine::GameObject> Levelsobj;  // its direct children are the level buttons
  std::vector<engine::Ref<engine::GameObject>> Allevels;       // filled at start
  std::vector<engine::Ref<engine::GameObject>> Lockobj;        // each button's "Lock"
  std::vector<engine::Ref<engine::GameObject>> StarsBlackobj;  // each button's "BlackStarsBg"
  engine::Ref<engine::Scrollbar> levelsScrollbar;

  // Applies the open-level count to the buttons, then scrolls.
  void CheckLocksLevels();
  // Scrolls the list towards the last open level.
  void HighLight();
  // A level button's choice: an open level is recorded and ball selection comes in.
  void GotoCarSelection(int LevelNo);
  // Per-update callback of the scroll tween.
  void UpdateScrollVal(float val);

  static void ReflectStatics(engine::Reflector& r);
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
};

class StarsManageLS : public engine::Behaviour {
 public:
  static inline engine::Ref<StarsManageLS> Instance;  // the last star display created

  std::vector<engine::Ref<engine::Image>> Stars;  // first, second, third star
  int LevelNo = 0;                                // its button's level (1 to 15)
  int StarCount = 0;                              // the level's digit read at start
  std::string tempstars;                          // the star string read at start

  // Shows StarCount stars: none, all three, or (any other count) the first two.
  void SetStars();

  static void ReflectStatics(engine::Reflector& r);
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
};
