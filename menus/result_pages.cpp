/*
 * Fills and animates the result panels when they are enabled, guarded by the level flags in
 * StaticVariables. The level-complete page first settles the coins in preferences, then starts its
 * entrance tweens, then raises the star digit and pops the stars with later delays. The fail page
 * only shows a caption and plays its entrance, and the continue page sets its caption once at
 * start. Captions take their number from GameManager::PresentLevel.
 */
#include "menus/result_pages.h"

#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/static_variables.h"
#include "engine/core/state_dump.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "menus/menu_strings.h"
#include "menus/tween_rows.h"

using engine::Ease;
using engine::Tween;
using menus::Element;
using menus::kLocal;
using menus::kWorld;
using menus::Play;
namespace Prefs = engine::Prefs;

REGISTER_COMPONENT(LevelCompletePage);
REGISTER_COMPONENT(LevelFailPage);
REGISTER_COMPONENT(LifeResumePage);
REGISTER_STATICS(LevelCompletePage, &LevelCompletePage::ReflectStatics);

namespace {
std::string LevelCaption(const char* word) {
  return std::string(word) + " " + std::to_string(GameManager::PresentLevel);
}

// Shows the backdrop and fades it in.
void BackdropIn(const engine::Ref<engine::GameObject>& backdrop) {
  menus::SetShown(backdrop, true);
  menus::FadeBackdrop(backdrop, 0.8f, false);
}
}  // namespace

// ---- level complete ----

engine::GameObject* LevelCompletePage::RewardButton() const { return Element(Btns, 5, "Btns"); }

void LevelCompletePage::Start() {
  Instance.Reset(this);
  CoinsAtLC = 0;
  // The stars are collapsed so that the ScaleTo in CheckStars has something to grow from.
  for (const auto& star : Stars) star->transform().SetLocalScale({0, 0, 0});
  OnceReward = false;
  if (auto* button = RewardButton()->GetComponent<engine::Button>()) button->SetInteractable(true);
}

void LevelCompletePage::OnEnable() {
  // The flag must be set before the panel is activated. Without this test, any activation of the
  // panel would pay out coins.
  if (!StaticVariables::Is_LevelComplete) return;
  menus::SetShown(BlackBg, true);

  // Seven level coins pay 7 * 20 = 140; with 500 in "CoinsHave" the new total is 640.
  CoinsAtLC = GameManager::LEVELCOINS * kCoinsPerLevelCoin;
  // Must be stored before the sum below, which reads the payout back from this preference.
  Prefs::SetInt(StaticVariables::MYCOINSCOLLECTED, CoinsAtLC);
  LevelNumber->SetText(LevelCaption("Level"));
  TotalScore_V->SetText(std::to_string(GameManager::TOTALSCORE));
  Coins_Level->SetText(std::to_string(CoinsAtLC));

  Prefs::SetInt("CoinsHave",
                Prefs::GetInt("CoinsHave") + Prefs::GetInt(StaticVariables::MYCOINSCOLLECTED));
  TotalCoins->SetText(std::to_string(Prefs::GetInt("CoinsHave")));

  LvlComp_Come();
  CheckStars();
}

void LevelCompletePage::LvlComp_Come() {
  menus::SetShown(BlackBg, true);
  Play(Tween::ScaleTo, &gameObject(), {.x = 1, .y = 1}, {0.25f, 0, kWorld, Ease::Linear});
  for (size_t i = 0; i < 4; ++i) {
    Play(Tween::ScaleTo, Element(Panel_Tit, i, "Panel_Tit"), {.x = 1, .y = 1},
         {0.75f, 0, kWorld, Ease::OutElastic});
  }
  // Buttons 0 to 4 rise from y -900 to their scene positions. Button 5, the reward button, is not
  // moved.
  for (size_t i = 0; i < 5; ++i) {
    Play(Tween::MoveFrom, Element(Btns, i, "Btns"), {.y = -900},
         {0.5f, 0.05f, kLocal, Ease::InOutElastic});
  }
  BackdropIn(BlackBg);
}

void LevelCompletePage::CheckStars() {
  // The digit is stored under my_levelSelected, whereas the page's caption prints PresentLevel.
  const int level = StaticVariables::my_levelSelected;
  tempstars = Prefs::GetString(StaticVariables::LevelStarsNew);
  const menus::StarCheck check = menus::CheckStars(tempstars, level, PlayerController::StarsCount);
  // Written back only when the digit rose, so replaying a level with fewer stars leaves the saved
  // string alone.
  if (check.changed) Prefs::SetString(StaticVariables::LevelStarsNew, tempstars);

  // Start times of the pops. The third is used only when three stars were picked up; the last pop
  // then ends at 2.3 s (1.5 + 0.8), otherwise at 2.05 s.
  const float delays[] = {1, 1.25f, 1.5f};
  for (int i = 0; i < check.pops; ++i) {
    // A page with fewer star images pops the ones it has and raises no error, unlike the Element
    // lookups.
    if (static_cast<size_t>(i) >= Stars.size()) break;
    Play(Tween::ScaleTo, menus::ObjectOf(Stars[static_cast<size_t>(i)]), {.x = 1, .y = 1, .z = 1},
         {0.8f, delays[i], kWorld, Ease::OutElastic});
  }
  engine::Log::Info("Level " + std::to_string(level) + " Stars : " + check.digit);
}

// Does nothing unless OnceReward is already true. Start clears the flag and makes the button react
// again.
void LevelCompletePage::Reward_Done() {
  if (!OnceReward) return;
  if (auto* button = RewardButton()->GetComponent<engine::Button>()) button->SetInteractable(false);
}

void LevelCompletePage::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("TotalScore_V", TotalScore_V);
  r.f("Coins_Level", Coins_Level);
  r.f("TotalCoins", TotalCoins);
  r.f("LevelNumber", LevelNumber);
  r.f("BlackBg", BlackBg);
  r.f("Btns", Btns);
  r.f("Panel_Tit", Panel_Tit);
  r.f("Stars", Stars);
  r.f("tempstars", tempstars);
  // Registered by name, so a rename has to be carried into whatever calls these methods by that
  // name.
  r.m("LvlComp_Come", &LevelCompletePage::LvlComp_Come);
  r.m("Reward_Done", &LevelCompletePage::Reward_Done);
}

void LevelCompletePage::ReflectStatics(engine::Reflector& r) {
  r.f("Instance", Instance);
  r.f("CoinsAtLC", CoinsAtLC);
  r.f("OnceReward", OnceReward);
}

void LevelCompletePage::ResetStatics() {
  Instance.Reset();
  CoinsAtLC = 0;
  OnceReward = false;
}

// ---- level failed ----

void LevelFailPage::OnEnable() {
  // The level flow shows the panel before it clears the flag.
  if (!StaticVariables::Is_LevelFailed) return;
  menus::SetShown(BlackBg, true);
  LevelNumber->SetText(LevelCaption("Level"));
  Play(Tween::RotateFrom, &gameObject(), {.z = 1000}, {0.25f, 0, kWorld, Ease::Linear});
  Play(Tween::ScaleTo, &gameObject(), {.x = 1, .y = 1}, {0.25f, 0, kWorld, Ease::Linear});
  Play(Tween::ScaleFrom, Element(Panel_Tit, 0, "Panel_Tit"), {.x = 0, .y = 0},
       {0.75f, 0.1f, kWorld, Ease::OutElastic});
  // Start heights for the three buttons: the first comes from y -50, the others from 0, each
  // ending at its scene position.
  const float from[] = {-50, 0, 0};
  for (size_t i = 0; i < 3; ++i) {
    Play(Tween::MoveFrom, Element(Btns, i, "Btns"), {.y = from[i]},
         {0.5f, 0.05f, kLocal, Ease::InOutElastic});
  }
  BackdropIn(BlackBg);
}

void LevelFailPage::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("BlackBg", BlackBg);
  r.f("Btns", Btns);
  r.f("Panel_Tit", Panel_Tit);
  r.f("LevelNumber", LevelNumber);
}

// ---- continue at a save point ----

void LifeResumePage::Start() { LevelNumber->SetText(LevelCaption("LEVEL")); }

void LifeResumePage::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("LevelNumber", LevelNumber);
}
