/*
 * Keeps the level buttons in step with the stored open-level count and shows each level's stars.
 * Start collects the buttons' parts into parallel lists and caches the count; CheckLocksLevels
 * then applies the stored count, and HighLight tweens the scrollbar through UpdateScrollVal. A
 * chosen level is checked against the count once more before the menu controller brings in the
 * ball screen. The star displays work separately, each from the star string it reads in its own
 * Start.
 */
#include "menus/level_selection_manager.h"

#include "core/static_variables.h"
#include "engine/core/state_dump.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "menus/menu_manager.h"
#include "menus/menu_strings.h"

using engine::GameObject;
namespace Prefs = engine::Prefs;

REGISTER_COMPONENT(LevelSelectionManager);
REGISTER_COMPONENT(StarsManageLS);
REGISTER_STATICS(LevelSelectionManager, &LevelSelectionManager::ReflectStatics);
REGISTER_STATICS(StarsManageLS, &StarsManageLS::ReflectStatics);

namespace {
// The word before the level number in a level button's name ("Level12").
constexpr size_t kNumberStart = 5;

// Reads the preference at every call, so it can be newer than UnlockedLvlNumbr, which keeps the
// value from Start.
int OpenLevels() { return Prefs::GetInt(StaticVariables::prefs_Lvls); }

GameObject* Child(GameObject& parent, const char* name) {
  engine::Transform* t = parent.transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}
}  // namespace

// ---- level list ----

void LevelSelectionManager::Awake() { Instance.Reset(this); }

void LevelSelectionManager::Start() {
  // CheckLocksLevels uses one index for all three lists. That holds while the children stand in
  // level order and each has both a lock and a star background; a missing part would shift the
  // later entries of its list.
  for (engine::Transform* child : Levelsobj->transform().children()) {
    GameObject& button = child->gameObject();
    Allevels.emplace_back(&button);
    if (GameObject* number = Child(button, "Levelnumber")) {
      if (auto* text = number->GetComponentInChildren<engine::Text>(true)) {
        const std::string& name = button.name();
        // "Level12" gives "12"; a name of five characters or fewer gives an empty caption.
        text->SetText(name.size() > kNumberStart ? name.substr(kNumberStart) : "");
      }
    }
    if (GameObject* lock = Child(button, "Lock")) Lockobj.emplace_back(lock);
    if (GameObject* stars = Child(button, "BlackStarsBg")) StarsBlackobj.emplace_back(stars);
  }
  // On a first run level 1 is stored as open, so the list does not start fully locked.
  if (!Prefs::HasKey(StaticVariables::prefs_Lvls)) Prefs::SetInt(StaticVariables::prefs_Lvls, 1);
  UnlockedLvlNumbr = OpenLevels();
  CheckLocksLevels();
}

void LevelSelectionManager::CheckLocksLevels() {
  for (size_t i = 0; i < Lockobj.size(); ++i) {
    // Index i stands for level i + 1. With a count of 3, indices 0 to 2 are open and index 3 keeps
    // its lock.
    const bool open = static_cast<int>(i) <= OpenLevels() - 1;
    if (GameObject* lock = Lockobj[i].get()) lock->SetActive(!open);
    if (i < Allevels.size() && Allevels[i]) {
      if (auto* button = Allevels[i]->GetComponent<engine::Button>()) button->SetInteractable(open);
    }
    if (i < StarsBlackobj.size() && StarsBlackobj[i]) StarsBlackobj[i]->SetActive(open);
  }
  // Once this is set, MenuManager::LvlSel_Come no longer brings in the third button of
  // Btns_Levels.
  if (UnlockedLvlNumbr >= TOTAL_LEVELS) StaticVariables::Is_UnlockedLevels = true;
  engine::Log::Info("Unlocklvls " + std::to_string(OpenLevels()));
  HighLight();
}

void LevelSelectionManager::HighLight() {
  // A count of 4 gives 3 / 15 = 0.2, and a count of 15 gives 14 / 15, about 0.93. The casts
  // matter, since integer division would give 0 for both.
  const float to = static_cast<float>(UnlockedLvlNumbr - 1) / static_cast<float>(TOTAL_LEVELS);
  // The tween finds its callback by name, so the string must match the entry in Reflect.
  engine::Tween::ValueTo(&gameObject(), {{"from", 0}, {"to", to}, {"onupdate", "UpdateScrollVal"}});
}

void LevelSelectionManager::UpdateScrollVal(float val) { levelsScrollbar->SetValue(val); }

void LevelSelectionManager::GotoCarSelection(int LevelNo) {
  // A level above the stored count is ignored silently, even if its button could be pressed.
  if (OpenLevels() < LevelNo) return;
  StaticVariables::my_levelSelected = LevelNo;
  MenuManager::Instance->BallSelect_Come();
  engine::Log::Info("selected level::" + std::to_string(LevelNo));
}

void LevelSelectionManager::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Levelsobj", Levelsobj);
  r.f("Allevels", Allevels);
  r.f("Lockobj", Lockobj);
  r.f("StarsBlackobj", StarsBlackobj);
  r.f("levelsScrollbar", levelsScrollbar);
  r.m("CheckLocksLevels", &LevelSelectionManager::CheckLocksLevels);
  r.m("HighLight", &LevelSelectionManager::HighLight);
  r.m("GotoCarSelection", &LevelSelectionManager::GotoCarSelection);
  r.m("UpdateScrollVal", &LevelSelectionManager::UpdateScrollVal);
}

void LevelSelectionManager::ReflectStatics(engine::Reflector& r) {
  r.f("Instance", Instance);
  r.f("UnlockedLvlNumbr", UnlockedLvlNumbr);
}

void LevelSelectionManager::ResetStatics() {
  Instance.Reset();
  UnlockedLvlNumbr = 0;
}

// ---- star display ----

void StarsManageLS::Awake() {
  Instance.Reset(this);
  // Awake comes before Start, so the string exists by the time Start reads it.
  if (!Prefs::HasKey(StaticVariables::LevelStarsNew))
    Prefs::SetString(StaticVariables::LevelStarsNew, "0000000000");
}

void StarsManageLS::Start() {
  tempstars = Prefs::GetString(StaticVariables::LevelStarsNew);
  StarCount = TypeCasting::CharToInt(menus::StarDigit(tempstars, LevelNo));
  SetStars();
}

void StarsManageLS::SetStars() {
  // With 2 shown, images 0 and 1 are enabled and image 2 is disabled, so a repeated call also
  // removes stars.
  const int shown = menus::StarsShown(StarCount);
  for (size_t i = 0; i < Stars.size(); ++i) {
    Stars[i]->set_enabled(static_cast<int>(i) < shown);
  }
}

void StarsManageLS::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Stars", Stars);
  r.f("LevelNo", LevelNo);
  r.f("StarCount", StarCount);
  r.f("tempstars", tempstars);
  r.m("SetStars", &StarsManageLS::SetStars);
}

void StarsManageLS::ReflectStatics(engine::Reflector& r) { r.f("Instance", Instance); }

void StarsManageLS::ResetStatics() { Instance.Reset(); }
