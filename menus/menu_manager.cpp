// The menu controller's data, start-up, main menu, level-selection screen, input blocker and
// menu ball. The other screens are in menu_screens.cpp.
#include "menus/menu_manager.h"

#include <string>

#include "core/static_variables.h"
#include "engine/audio/audio_source.h"
#include "engine/core/state_dump.h"
#include "engine/render/camera.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/level_selection_manager.h"
#include "menus/tween_rows.h"

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using menus::Element;
using menus::kLocal;
using menus::kWorld;
using menus::Play;

REGISTER_COMPONENT(MenuManager);
REGISTER_STATICS(MenuManager, &MenuManager::ReflectStatics);

namespace {
// Where the effect of the menu ball appears, from the ball's world position.
const engine::Vector3 kBallEffectOffset{0.1f, 102, -105};
}  // namespace

GameObject* MenuManager::Camera() const { return menus::ObjectOf(MainCamera); }

// ---- creation and start ----

void MenuManager::Awake() {
  Instance.Reset(this);
  LoadingBG->set_enabled(false);
  // The loading page is the parent of LoadingBG. It is switched off as a whole, so showing it
  // later takes both the parent and the image.
  if (engine::Transform* page = LoadingBG->transform().parent()) page->gameObject().SetActive(false);
  GameM.Reset(GameObject::FindWithTag("GameManager"));
}

void MenuManager::Start() {
  // Every menu start turns the stored switch on; the listener's volume is left as it is.
  engine::Prefs::SetString("Sound", "On");
  // Page flags are static and keep their values from the last menu visit, so they are cleared
  // before a screen is chosen.
  Is_LevelSelPage = false;
  Is_BalSelPage = false;

  if (StaticVariables::Is_ShowLevels) {
    // The flag has to be true before LvlSel_Come, or the title, list and buttons would stay out.
    // Menuu_Go then moves the main menu's parts away and clears Is_MenuPage.
    Is_LevelSelPage = true;
    LvlSel_Come();
    Menuu_Go();
    StaticVariables::Is_ShowLevels = false;
  } else {
    // Menuu_Come tests this flag before it restores the title and lets touches through the
    // backdrop.
    Is_MenuPage = true;
    Menuu_Come();
  }

  CoinsText->SetText(std::to_string(engine::Prefs::GetInt("CoinsHave")));
  Tween::AudioTo(&Menu_BGS->gameObject(),
                 {{"audiosource", Menu_BGS.get()}, {"volume", 0.75f}, {"time", 2}});
  Play(Tween::MoveTo, Camera(), {.x = 2.5f}, {0.5f, 0, kLocal, Ease::InExpo});
}

// ---- main menu ----

void MenuManager::Menuu_Come() {
  // The blocker covers the whole entrance. The timed NoTouchingGo below removes it after 3
  // seconds, well after the slowest single move has ended at 1.5.
  NoTouchingCome();

  // The first two numbers are duration and delay: the seven buttons wait half a second, move for
  // one, and arrive 1.5 seconds after the call.
  const menus::Timing in{1, 0.5f, kLocal, Ease::InExpo};
  Play(Tween::MoveTo, Element(Menuu_Btns, 0, "Menuu_Btns"), {.x = 0, .y = -650}, in);
  Play(Tween::MoveTo, Element(Menuu_Btns, 3, "Menuu_Btns"), {.x = 420, .y = -750}, in);
  Play(Tween::MoveTo, Element(Menuu_Btns, 1, "Menuu_Btns"), {.x = 0, .y = -750}, in);
  Play(Tween::MoveTo, Element(Menuu_Btns, 2, "Menuu_Btns"), {.x = -420, .y = -750}, in);
  Play(Tween::MoveTo, Element(Menuu_Btns, 4, "Menuu_Btns"), {.x = 270, .y = 328}, in);
  Play(Tween::MoveTo, Element(Menuu_Btns, 5, "Menuu_Btns"), {.x = 350, .y = 328}, in);
  Play(Tween::MoveTo, Element(Menuu_Btns, 6, "Menuu_Btns"), {.x = 410, .y = 328}, in);
  // The play button pulses for as long as the scene lives.
  Play(Tween::PunchScale, Element(Menuu_Btns, 0, "Menuu_Btns"), {.x = -0.25f, .y = -0.25f},
       {1, 2, kWorld, Ease::Linear, engine::LoopType::Loop});
  // MoveFrom starts at the given values and ends where the ball stands now, so its scene position
  // is the resting place.
  Play(Tween::MoveFrom, MenuBall.get(), {.y = 12, .z = 0.9f}, {1, 0, kLocal, Ease::InExpo});
  // A scale to zero without duration comes first, so that the title grows from nothing when the
  // next tween starts after half a second.
  Play(Tween::ScaleTo, MenuTitles.get(), {.x = 0, .y = 0}, {0, 0, kLocal, Ease::InExpo});
  Play(Tween::ScaleTo, MenuTitles.get(), {.x = 1, .y = 1}, {0.75f, 0.5f, kLocal, Ease::InExpo});
  Play(Tween::ShakePosition, Camera(), {.x = 0.3f, .y = 0.3f, .z = 0.3f}, {0.2f, 1, kWorld, {}});

  CallLater("NoTouchingGo", 3);
  // The effect appears at 0.8 seconds, shortly before the ball's one-second move ends.
  CallLater("ShowEffect", 0.8f);
  // The frame time is read once, here, and stays the interval for all later repeats.
  CallRepeating("RotateBall", rottime, engine::Time::deltaTime());

  if (Is_MenuPage) {
    menus::SetCatchesTouches(BlackBg, false);
    // Menuu_Go took the title's alpha to 0; a fade of zero length makes it opaque again at once.
    menus::ImageOn(MenuTitles)->CrossFadeAlpha(1, 0, true);
  }
}

void MenuManager::MenuButtonsTo(float y, float time, float delay) {
  // Each x belongs to the button with the same index. Called with (-800, 0.2, 0), button 2 goes to
  // (-255, -800) in 0.2 seconds without waiting.
  const float x[] = {0.29f, -2.4f, -255, 250};
  for (size_t i = 0; i < 4; ++i) {
    Play(Tween::MoveTo, Element(Menuu_Btns, i, "Menuu_Btns"), {.x = x[i], .y = y},
         {time, delay, kLocal, Ease::InExpo});
  }
}

void MenuManager::MenuButtonsBack(const float (&x)[4], float y) {
  // Buttons 0, 3, 1, 2 follow each other.
  const size_t order[] = {0, 3, 1, 2};
  // Delays go by place in the sequence, x values by button. At k = 1, button 3 moves to x[3] after
  // 1 second; the last one, button 2, starts at 1.4 and arrives at 2.4.
  const float delay[] = {0.5f, 1, 1.2f, 1.4f};
  for (size_t k = 0; k < 4; ++k) {
    Play(Tween::MoveTo, Element(Menuu_Btns, order[k], "Menuu_Btns"), {.x = x[order[k]], .y = y},
         {1, delay[k], kLocal, Ease::InExpo});
  }
}

void MenuManager::Menuu_Go() {
  Play(Tween::ScaleTo, MenuTitles.get(), {.x = 0}, {0.2f, 0.1f, kLocal, Ease::InExpo});
  MenuButtonsTo(-800, 0.2f, 0);
  const menus::Timing out{0.2f, 0, kLocal, Ease::InExpo};
  Play(Tween::MoveTo, Element(Menuu_Btns, 4, "Menuu_Btns"), {.x = 330, .y = 1200}, out);
  Play(Tween::MoveTo, Element(Menuu_Btns, 5, "Menuu_Btns"), {.x = 216, .y = 1200}, out);
  Play(Tween::MoveTo, Element(Menuu_Btns, 6, "Menuu_Btns"), {.x = -272, .y = 1200}, out);

  // From here the level page counts as the current one. LvlSel_Come depends on this, so it must
  // follow this method unless the caller sets the flag itself, as Start does.
  Is_MenuPage = false;
  Is_LevelSelPage = true;
  menus::ImageOn(MenuTitles)->CrossFadeAlpha(0, 0, true);
}

// ---- level selection ----

void MenuManager::LvlSel_Come() {
  // The backdrop takes touches while the level screen is up; LvlSel_Go lets them through again.
  menus::SetCatchesTouches(BlackBg, true);
  NoTouchingCome();

  // Only the parts in this block depend on the page flag. The icons, the blocker and the scroll
  // run on every call.
  if (Is_LevelSelPage) {
    engine::Log::Info("in Ls came");
    const menus::Timing in{0.5f, 0, kLocal, Ease::InExpo};
    Play(Tween::MoveTo, Element(Title_Levels, 0, "Title_Levels"), {.x = 0, .y = 830},
         {0.75f, 0, kLocal, Ease::InExpo});
    Play(Tween::ScaleTo, ScrollView.get(), {.x = 1, .y = 1}, {0.35f, 0, kLocal, Ease::Linear});
    Play(Tween::MoveTo, ScrollView.get(), {.x = 0, .y = 470}, {0.25f, 0.1f, kLocal, Ease::Linear});
    Play(Tween::MoveTo, Element(Btns_Levels, 0, "Btns_Levels"), {.x = -560, .y = 160}, in);
    Play(Tween::MoveTo, Element(Btns_Levels, 1, "Btns_Levels"), {.x = 560, .y = 160}, in);
    Play(Tween::MoveTo, FreeCoinsBtn.get(), {.x = 600, .y = 280}, {1, 0.75f, kLocal, Ease::Linear});
    Play(Tween::MoveTo, Coinspatch.get(), {.x = 570, .y = 830}, {0.75f, 0.5f, kLocal, Ease::InExpo});
    // Switched on before the fade, because a fade on a hidden backdrop would not be seen.
    menus::SetShown(BlackBg, true);
    menus::FadeBackdrop(BlackBg, 0.85f, false);
    // CheckLocksLevels sets Is_UnlockedLevels when the cached count reaches 15; from then on
    // button 2 stays out.
    if (!StaticVariables::Is_UnlockedLevels) {
      engine::Log::Info("got levels unlockFalse");
      Play(Tween::MoveTo, Element(Btns_Levels, 2, "Btns_Levels"), {.x = 0, .y = 160}, in);
    }
  }

  for (size_t i = 0; i < Levels_Icons.size(); ++i) {
    Play(Tween::ScaleTo, Element(Levels_Icons, i, "Levels_Icons"), {.x = 1, .y = 1},
         {0.5f, 0, kLocal, Ease::InExpo});
  }
  // After one second the title, list, icons and lower buttons have arrived. The coin patch follows
  // at 1.25 seconds and the free-coins button at 1.75, both already without the blocker.
  CallLater("NoTouchingGo", 1);
  // The scroll is replayed at each entrance and starts from 0 again.
  LevelSelectionManager::Instance->HighLight();
}

void MenuManager::LvlSel_Go() {
  menus::SetCatchesTouches(BlackBg, false);

  const menus::Timing out{0.5f, 0, kLocal, Ease::InExpo};
  Play(Tween::ScaleTo, ScrollView.get(), {.x = 0, .y = 0}, {0.5f, 0.1f, kLocal, Ease::InExpo});
  Play(Tween::MoveTo, Element(Title_Levels, 0, "Title_Levels"), {.x = -3, .y = 1750}, out);
  Play(Tween::MoveTo, Element(Btns_Levels, 0, "Btns_Levels"), {.x = -271, .y = -401}, out);
  Play(Tween::MoveTo, Element(Btns_Levels, 1, "Btns_Levels"), {.x = 262, .y = -401}, out);
  // Sent out without testing Is_UnlockedLevels, so the button also leaves if the last level was
  // opened while it was showing.
  Play(Tween::MoveTo, Element(Btns_Levels, 2, "Btns_Levels"), {.x = 0, .y = -220}, out);
  Play(Tween::MoveTo, Coinspatch.get(), {.x = 800, .y = 1078}, out);
  Play(Tween::MoveTo, FreeCoinsBtn.get(), {.x = 1200, .y = 280}, {0.3f, 0, kLocal, Ease::Linear});

  menus::FadeBackdrop(BlackBg, 0, true);
  for (size_t i = 0; i < Levels_Icons.size(); ++i) {
    Play(Tween::ScaleTo, Element(Levels_Icons, i, "Levels_Icons"), {.x = 0, .y = 0}, out);
  }

  // Leaving counts as a return to the main menu, which lets a following Menuu_Come restore the
  // title. A caller that goes on to another page sets that page's flag afterwards, as
  // LvlsNumberIcon_Pressed does.
  Is_MenuPage = true;
  Is_LevelSelPage = false;
  // The blocker comes on at the next frame and stays until the next entrance removes it.
  CallLater("NoTouchingCome", 0);
}

// ---- input blocker and menu ball ----

void MenuManager::NoTouchingCome() { menus::SetShown(NoTouchBg, true); }
// The blocker is a plain switch, not a counter: one call here removes it however often
// NoTouchingCome ran.
void MenuManager::NoTouchingGo() { menus::SetShown(NoTouchBg, false); }

void MenuManager::ShowEffect() {
  // A ball at the origin puts the effect at (0.1, 102, -105). No parent is passed, so the effect
  // does not turn with the ball.
  engine::Vector3 at = MenuBall->transform().position() + kBallEffectOffset;
  engine::Instantiate(Effect.get(), at, engine::Quaternion{});
}

// The step is fixed and not scaled by elapsed time, so the turning speed depends on the interval
// chosen in Menuu_Come.
void MenuManager::RotateBall() { MenuBall->transform().Rotate({0, 2, 0}); }

// ---- declarations ----

void MenuManager::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Menu_Setup", Menu_Setup);
  r.f("LvlSel_Setup", LvlSel_Setup);
  r.f("BalSel_Setup", BalSel_Setup);
  r.f("Settings_Setup", Settings_Setup);
  r.f("MainCamera", MainCamera);
  r.f("MenuBall", MenuBall);
  r.f("MenuTitles", MenuTitles);
  r.f("Menuu_Btns", Menuu_Btns);
  r.f("BlackBg", BlackBg);
  r.f("Title_Levels", Title_Levels);
  r.f("Levels_Icons", Levels_Icons);
  r.f("Btns_Levels", Btns_Levels);
  r.f("Coinspatch", Coinspatch);
  r.f("FreeCoinsBtn", FreeCoinsBtn);
  r.f("CoinsText", CoinsText);
  r.f("ScrollView", ScrollView);
  r.f("Title_BS", Title_BS);
  r.f("Bs_Btns", Bs_Btns);
  r.f("UnlockAllBall_Btn", UnlockAllBall_Btn);
  r.f("WatchVideo_Btn", WatchVideo_Btn);
  r.f("BallsShow_Bg", BallsShow_Bg);
  r.f("BlackBg_Store", BlackBg_Store);
  r.f("Title_Sett", Title_Sett);
  r.f("Btns_Sett", Btns_Sett);
  r.f("LoadingBG", LoadingBG);
  r.f("LoadingPageStuff", LoadingPageStuff);
  r.f("rottime", rottime);
  r.f("GameM", GameM);
  r.f("NoTouchBg", NoTouchBg);
  r.f("Menu_BGS", Menu_BGS);
  r.f("Effect", Effect);
  r.f("playGamesSignInText", playGamesSignInText);
  r.f("OnOff_Btns", OnOff_Btns);
  r.f("Btn_Sound", Btn_Sound);

  r.m("Menuu_Come", &MenuManager::Menuu_Come);
  r.m("Menuu_Go", &MenuManager::Menuu_Go);
  r.m("LvlSel_Come", &MenuManager::LvlSel_Come);
  r.m("LvlSel_Go", &MenuManager::LvlSel_Go);
  // This name and the next three are used as strings by CallLater and CallRepeating; changing one
  // here without changing the call would leave that timed call without its method.
  r.m("NoTouchingCome", &MenuManager::NoTouchingCome);
  r.m("NoTouchingGo", &MenuManager::NoTouchingGo);
  r.m("ShowEffect", &MenuManager::ShowEffect);
  r.m("RotateBall", &MenuManager::RotateBall);
  r.m("UnlockBalls_Come", &MenuManager::UnlockBalls_Come);
  r.m("UnlockBalls_Go", &MenuManager::UnlockBalls_Go);
  r.m("BallSelect_Come", &MenuManager::BallSelect_Come);
  r.m("BallSelect_Go", &MenuManager::BallSelect_Go);
  r.m("SettingsPopUp_Come", &MenuManager::SettingsPopUp_Come);
  r.m("SettingsPopUp_Go", &MenuManager::SettingsPopUp_Go);
  r.m("GiftBoxPopUp_Come", &MenuManager::GiftBoxPopUp_Come);
  r.m("GiftBoxPopUp_Go", &MenuManager::GiftBoxPopUp_Go);
  r.m("SwitchSound", &MenuManager::SwitchSound);
  r.m("PlayGamesSignInHandler", &MenuManager::PlayGamesSignInHandler);
  r.m("LoadLoadingPageTo_Game", &MenuManager::LoadLoadingPageTo_Game);
  r.m("LoadLevelToGame", &MenuManager::LoadLevelToGame);
  r.m("FillAmountValue", &MenuManager::FillAmountValue);
}

void MenuManager::ReflectStatics(engine::Reflector& r) {
  r.f("Instance", Instance);
  r.f("Is_MenuPage", Is_MenuPage);
  r.f("Is_LevelSelPage", Is_LevelSelPage);
  r.f("Is_BalSelPage", Is_BalSelPage);
}

nlohmann::json MenuManager::DumpStatics() { return DumpStaticFields(&ReflectStatics); }

// Start sets the page flags for each menu visit; this returns them and the reference to their
// initial values for a fresh run in the same process.
void MenuManager::ResetStatics() {
  Instance.Reset();
  Is_MenuPage = Is_LevelSelPage = Is_BalSelPage = false;
}
