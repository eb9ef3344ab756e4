// The menu controller's ball-selection screen, settings and gift-box pop-ups, sound switch,
// sign-in caption and the loading page to the game scene.
#include <string>

#include "core/move_ui_base.h"
#include "core/progress_bar.h"
#include "core/static_variables.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "menus/ball_selection_manager.h"
#include "menus/menu_manager.h"
#include "menus/tween_rows.h"

using engine::Ease;
using engine::GameObject;
using engine::Tween;
using menus::Element;
using menus::kLocal;
using menus::kWorld;
using menus::ObjectOf;
using menus::Play;

namespace {
// FillAmountValue passes this to the scene manager and logs it, so both use the same name.
const char* const kGameScene = "BallGame_Iron";
}  // namespace

// ---- ball selection ----

void MenuManager::BallSelect_Come() {
  // The backdrop catches touches from here until BallSelect_Go releases it, so each entry needs
  // that matching exit.
  menus::SetCatchesTouches(BlackBg, true);
  NoTouchingCome();

  // The shared rows differ just in delay: 0.3 to 0.5 s plus 0.75 s of travel, so they land between
  // 1.05 and 1.25 s after the call.
  auto in = [](float delay) { return menus::Timing{0.75f, delay, kLocal, Ease::InExpo}; };
  Play(Tween::MoveTo, Element(Title_BS, 0, "Title_BS"), {.x = 0, .y = 820}, in(0.3f));
  Play(Tween::MoveTo, Element(Bs_Btns, 0, "Bs_Btns"), {.x = -3, .y = -38}, in(0.5f));
  Play(Tween::MoveTo, Element(Bs_Btns, 1, "Bs_Btns"), {.x = -580, .y = 830}, in(0.4f));
  Play(Tween::MoveTo, Element(Bs_Btns, 2, "Bs_Btns"), {.x = 535, .y = 170}, in(0.45f));
  Play(Tween::MoveTo, Element(Bs_Btns, 3, "Bs_Btns"), {.x = 222, .y = -41}, in(0.5f));
  Play(Tween::MoveTo, Element(Bs_Btns, 4, "Bs_Btns"), {.x = 330, .y = 460}, in(0.35f));
  Play(Tween::MoveTo, Element(Bs_Btns, 5, "Bs_Btns"), {.x = -330, .y = 460}, in(0.35f));
  // Elements 4 to 7 are scaled back up because BallSelect_Go shrinks them to 0. It leaves their
  // positions alone, so 4 and 5 need the scale as well as the move to reappear.
  Play(Tween::ScaleTo, Element(Bs_Btns, 4, "Bs_Btns"), {.x = 1, .y = 1}, in(0.35f));
  Play(Tween::ScaleTo, Element(Bs_Btns, 5, "Bs_Btns"), {.x = 1, .y = 1}, in(0.35f));
  Play(Tween::ScaleTo, Element(Bs_Btns, 6, "Bs_Btns"), {.x = 1, .y = 1}, in(0.35f));
  Play(Tween::ScaleTo, Element(Bs_Btns, 7, "Bs_Btns"), {.x = 1, .y = 1}, in(0.3f));
  // Starts at 0.75 s and takes 1 s, so this button arrives last, at 1.75 s.
  Play(Tween::MoveTo, ObjectOf(WatchVideo_Btn), {.x = 570, .y = 750},
       {1, 0.75f, kLocal, Ease::Linear});
  Play(Tween::MoveTo, Coinspatch.get(), {.x = 570, .y = 830}, in(0.5f));

  // The object must be active again before the fade, since the fade in BallSelect_Go ends by
  // hiding it.
  menus::SetShown(BlackBg_Store, true);
  menus::FadeBackdrop(BlackBg_Store, 0.8f, false);
  BallSelectionManager::Instance->Balls_Mat_Enable(0);
  CallLater("NoTouchingGo", 0.7f);
  // The unlock-all button slides in only while balls are still locked; BallSelect_Go sends it out
  // in either case.
  if (!StaticVariables::Is_UnlockedBalls) {
    Play(Tween::MoveTo, ObjectOf(UnlockAllBall_Btn), {.x = -535, .y = 170},
         {1, 0.75f, kLocal, Ease::Linear});
  }
}

void MenuManager::BallSelect_Go() {
  menus::SetCatchesTouches(BlackBg, false);

  // Exits share one quick, undelayed timing; rows that leave later, such as the title at 0.2 s,
  // spell out their own.
  const menus::Timing out{0.5f, 0, kLocal, Ease::InExpo};
  Play(Tween::MoveTo, Element(Title_BS, 0, "Title_BS"), {.x = 0, .y = 1200},
       {0.5f, 0.2f, kLocal, Ease::InExpo});
  Play(Tween::MoveTo, Element(Bs_Btns, 0, "Bs_Btns"), {.x = 800, .y = 138}, out);
  Play(Tween::MoveTo, Element(Bs_Btns, 1, "Bs_Btns"), {.x = -271, .y = -401}, out);
  Play(Tween::MoveTo, Element(Bs_Btns, 2, "Bs_Btns"), {.x = -9, .y = -401}, out);
  Play(Tween::MoveTo, Element(Bs_Btns, 3, "Bs_Btns"), {.x = 262, .y = -401}, out);
  for (size_t i = 4; i <= 7; ++i) {
    Play(Tween::ScaleTo, Element(Bs_Btns, i, "Bs_Btns"), {.x = 0, .y = 0}, out);
  }
  Play(Tween::MoveTo, ObjectOf(UnlockAllBall_Btn), {.x = -480, .y = -883},
       {0.5f, 0.3f, kLocal, Ease::Linear});
  Play(Tween::MoveTo, ObjectOf(WatchVideo_Btn), {.x = 1570, .y = 750},
       {1, 0.75f, kLocal, Ease::Linear});
  Play(Tween::ScaleTo, ObjectOf(BallsShow_Bg), {.x = 0, .y = 0}, {0.2f, 0, kLocal, Ease::InExpo});
  // Only x is named, so the camera slides sideways and keeps its y and z.
  Play(Tween::MoveTo, Camera(), {.x = 2.5f}, {1, 0, kLocal, Ease::InExpo});

  // An empty Instance raises ScriptError here, before the page flags below change.
  BallSelectionManager& balls = BallSelectionManager::Instance.deref();
  // Pointers let the loop use the manager's own references without copying them; the braced list
  // compiles only while all five have the same type.
  for (auto* button : {&balls.Btn_Buy, &balls.Btn_3Video, &balls.Btn_5Video, &balls.Btn_7Video,
                       &balls.Btn_10Video}) {
    menus::SetShown(*button, false);
  }

  // The two flags describe one state and change together: level selection is current, ball
  // selection is not.
  Is_LevelSelPage = true;
  Is_BalSelPage = false;
  // Hidden once faded out: left in place, the clear backdrop would catch every tap meant for the
  // level selection below it.
  menus::FadeBackdrop(BlackBg_Store, 0, true);
  BallSelectionManager::PlayerNumber = 1;
  balls.CheckBallLocks();
}

// ---- settings and gift box ----

void MenuManager::SettingsPopUp_Come() {
  menus::SetCatchesTouches(BlackBg, true);
  MenuButtonsTo(-800, 0.2f, 0);
  // The pop-up starts turned by 1000 degrees about z and turns back to its scene rotation.
  Play(Tween::RotateFrom, Settings_Setup.get(), {.z = 1000}, {0.25f, 0, kWorld, Ease::Linear});
  // Grows over the same 0.25 s as the spin and undoes the scale of 0 that SettingsPopUp_Go leaves
  // behind.
  Play(Tween::ScaleTo, Settings_Setup.get(), {.x = 1, .y = 1}, {0.25f, 0, kWorld, Ease::Linear});
  // A "From" tween starts at the given value and ends at the element's present one, so the title's
  // own scale is the end point.
  Play(Tween::ScaleFrom, Element(Title_Sett, 0, "Title_Sett"), {.x = 0, .y = 0},
       {0.75f, 0.1f, kWorld, Ease::OutElastic});
  // Needs at least three entries in Btns_Sett; Element raises ScriptError for a missing one.
  for (size_t i = 0; i < 3; ++i) {
    Play(Tween::MoveFrom, Element(Btns_Sett, i, "Btns_Sett"), {.y = -13},
         {0.5f, 0.05f, kLocal, Ease::InOutElastic});
  }
  menus::SetShown(BlackBg, true);
  menus::FadeBackdrop(BlackBg, 0.8f, false);
}

void MenuManager::SettingsPopUp_Go() {
  // Touches are released at once rather than when the fade ends, so the fading backdrop does not
  // block the returning buttons.
  menus::SetCatchesTouches(BlackBg, false);
  // The main-menu buttons come back to a row, one after the other.
  MenuButtonsBack({520, -190, -520, 164}, -280);
  Play(Tween::RotateTo, Settings_Setup.get(), {.z = -150}, {0.25f, 0.1f, kWorld, Ease::Linear});
  // A zero-time turn that resets the rotation at 0.5 s, after the shrink has ended at 0.35 s.
  // Without it the next RotateFrom would end at -150 degrees instead of upright.
  Play(Tween::RotateTo, Settings_Setup.get(), {.z = 0}, {0, 0.5f, kWorld, Ease::Linear});
  Play(Tween::ScaleTo, Settings_Setup.get(), {.x = 0, .y = 0}, {0.25f, 0.1f, kWorld, Ease::Linear});
  menus::FadeBackdrop(BlackBg, 0, true);
}

// Unlike the settings pop-up, this one neither shows nor fades the backdrop; it only changes its
// touch catching and moves the main-menu buttons.
void MenuManager::GiftBoxPopUp_Come() {
  menus::SetCatchesTouches(BlackBg, true);
  MenuButtonsTo(-255, 0.5f, 0.1f);
}

void MenuManager::GiftBoxPopUp_Go() {
  menus::SetCatchesTouches(BlackBg, false);
  MenuButtonsBack({470, -48, -300, 208}, 180);
}

// ---- sound switch and sign-in caption ----

void MenuManager::SwitchSound() {
  // Index 0 is the sprite for sound on, 1 for sound off. A short list raises ScriptError before
  // the preference or the volume is touched.
  auto sprite = [this](size_t i) {
    if (i >= OnOff_Btns.size()) throw engine::ScriptError("OnOff_Btns has no element " + std::to_string(i));
    return OnOff_Btns[i].get();
  };
  // Any stored value other than exactly "On" counts as off, so a press then turns the sound on.
  // From "Off", one press gives "On" and volume 1, the next "Off" and volume 0.
  if (engine::Prefs::GetString("Sound") != "On") {
    Btn_Sound->SetSprite(sprite(0));
    engine::Prefs::SetString("Sound", "On");
    engine::AudioListener::SetVolume(1);
  } else {
    Btn_Sound->SetSprite(sprite(1));
    engine::AudioListener::SetVolume(0);
    engine::Prefs::SetString("Sound", "Off");
  }
}

void MenuManager::PlayGamesSignInHandler(bool signedIn) {
  // The caption names what a press would do next, not the current state.
  playGamesSignInText->SetText(signedIn ? "Sign Out" : "Sign In");
}

// ---- loading page to the game ----

void MenuManager::LoadLoadingPageTo_Game() {
  // An entry without a MoveUIBase raises ScriptError and ends the method, so the delayed call
  // below is never scheduled.
  for (size_t i = 0; i < LoadingPageStuff.size(); ++i) {
    auto* move = Element(LoadingPageStuff, i, "LoadingPageStuff")->GetComponent<MoveUIBase>();
    if (!move) throw engine::ScriptError("LoadingPageStuff[" + std::to_string(i) + "] has no MoveUIBase");
    move->CallStart();
  }
  CallLater("LoadLevelToGame", 0.6f);
}

void MenuManager::LoadLevelToGame() {
  LoadingBG->set_enabled(true);
  // The parent is activated too, because an image under an inactive parent stays invisible; a page
  // without a parent skips this.
  if (engine::Transform* page = LoadingBG->transform().parent()) page->gameObject().SetActive(true);
  // When the flag is false the page is shown but no load is started from here.
  if (!StaticVariables::Is_LoadedFromMenu) return;
  // The tween serves as a timer: after a 0.5 s delay it runs from 0 to 1 in 0.5 s, calling
  // FillAmountValue by name. The load thus begins about 1 s after this call, or 1.6 s after
  // LoadLoadingPageTo_Game.
  Tween::ValueTo(&gameObject(), {{"from", 0},
                                 {"to", 1},
                                 {"time", 0.5f},
                                 {"delay", 0.5f},
                                 {"easetype", Ease::Linear},
                                 {"onupdate", "FillAmountValue"}});
}

void MenuManager::FillAmountValue(float value) {
  // Updates on the way, such as 0.4, are ignored; the load starts when the value reaches 1.
  if (value < 1) return;
  auto op = engine::SceneManager::LoadSceneAsync(kGameScene);
  // The bar is handed the running operation to show its progress. Without a bar the load still
  // goes on, with just a warning logged.
  if (ProgressBar* bar = ProgressBar::Instance()) {
    bar->AsyncOperationObj = op;
  } else {
    engine::Log::Warning("MenuManager: no loading bar to show the game's load");
  }
  engine::Log::Info(std::string("loadScene: ") + kGameScene);
}
