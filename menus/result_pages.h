// The three result pages on the game scene's panels: level complete (pays the level's coins into
// the menu's coin store "CoinsHave", twenty for each coin picked up, and raises the level's digit
// in the star string), level failed, and the continue at a save point. Each fills its captions
// and plays its entrance when its panel is shown.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class LevelCompletePage : public engine::Behaviour {
 public:
  static constexpr int kCoinsPerLevelCoin = 20;

  static inline engine::Ref<LevelCompletePage> Instance;  // set when the page starts
  static inline int CoinsAtLC = 0;        // the level's payout
  static inline bool OnceReward = false;  // the reward button stops reacting (Reward_Done)

  engine::Ref<engine::Text> TotalScore_V, Coins_Level, TotalCoins, LevelNumber;
  engine::Ref<engine::GameObject> BlackBg;  // dark backdrop with an AlphaScript
  std::vector<engine::Ref<engine::GameObject>> Btns;       // 6; 0 to 4 slide in, 5 the reward
  std::vector<engine::Ref<engine::GameObject>> Panel_Tit;  // 4 title parts that pop in
  std::vector<engine::Ref<engine::Image>> Stars;           // 3 stars that pop in
  std::string tempstars;                                   // the star string being updated

  // The page's entrance tweens.
  void LvlComp_Come();
  // For the scene's reward button.
  void Reward_Done();

  static void ReflectStatics(engine::Reflector& r);
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
  void Start() override;

 private:
  // Raises the level's star digit and pops two or three stars.
  void CheckStars();
  engine::GameObject* RewardButton() const;
};

class LevelFailPage : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> BlackBg;               // dark backdrop with an AlphaScript
  std::vector<engine::Ref<engine::GameObject>> Btns;       // 3
  std::vector<engine::Ref<engine::GameObject>> Panel_Tit;  // element 0 used
  engine::Ref<engine::Text> LevelNumber;

  void Reflect(engine::Reflector& r) override;
  void OnEnable() override;
};

class LifeResumePage : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> LevelNumber;

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};
