/*
 * Runs the in-game screens: button handlers switch panels, change the progress record in memory
 * and call the game manager, camera, ball and ad services. Awake publishes the first instance and
 * registers the reward hooks, Start copies the level numbers, and Update mirrors the record to
 * mixers and icons every frame. At the end of a level LevelComplete pays the coins and starts the
 * swinging pointer, Update turns its angle into a multiplied amount, ButtonClick stops it and asks
 * for a video, and RewardMultiplierCoins pays the difference.
 */
#include "core/ui_manager.h"

#include <string>

#include "core/audio_manager.h"
#include "core/camera_controller.h"
#include "core/game_manager.h"
#include "core/player_controller.h"
#include "core/save_data.h"
#include "core/static_variables.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "sdk/haptics/haptics.h"
#include "services/analytics/analytics_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "services/bridge/game_link.h"
#include "services/hub/plugin_manager.h"
#include "services/prompts/rate_pop_handler.h"

using engine::GameObject;
using engine::Ref;
using engine::Text;

namespace {

const char* const kGameScene = "BallGame_Iron";
// 0 dB leaves the sound unchanged and -80 dB scales its amplitude to a ten-thousandth, in effect
// silence. The effects mixer uses the same pair.
constexpr float kMusicOn = 0, kMusicOff = -80;  // mixer volumes in decibels

// Hands out a reference, so writes through it change the live record; nothing here saves it to
// disk.
SaveData& Record() { return Singleton<SaveDataHandler>::Instance->SaveData; }

void Show(const Ref<GameObject>& g) { g->SetActive(true); }
void Hide(const Ref<GameObject>& g) { g->SetActive(false); }

// The scene's click sound, camera and ball; each step that needs one is skipped without it (a
// scenario may start in a scene that lacks them).
void ClickSound() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->playButtonClickSound();
}
void SetCameraFollows(bool on) {
  if (CameraController* cam = CameraController::Instance.get()) cam->gamestart = on;
}
PlayerController* Ball() { return PlayerController::Instance.get(); }
void SetBallSpins(bool on) {
  if (PlayerController* ball = Ball()) ball->rotatwe = on;
}

// The analytics of a level event: the progression event and the page event.
void LevelEvent(sdk::analytics::ProgressionStatus status, const std::string& page, int level) {
  // The two services are tested separately, so a missing one loses only its own event. Level 3 at
  // its start sends "level_3" to the first and "level_start_3" to the second.
  if (GameAnalytics_Handler_Pelmora::Instance) {
    GameAnalytics_Handler_Pelmora::Instance->progressionEvent(status,
                                                              "level_" + std::to_string(level));
  }
  if (AnalyticsHandler_Pelmora::Instance) {
    AnalyticsHandler_Pelmora::Instance->SetReachedPage(page + std::to_string(level));
  }
}

// An index of a scene or file list, checked: false (with an error line) when out of range.
bool InRange(int index, int size, const char* what) {
  if (index >= 0 && index < size) return true;
  engine::Log::Error("uiManager: " + std::string(what) + " index " + std::to_string(index) +
                     " is out of range (size " + std::to_string(size) + ")");
  return false;
}

// A record without a list counts as size 0, so each index fails the check. The 0 returned then
// looks like a locked ball, which is why callers must look at ok first.
int BallsUnlockedAt(const SaveData& data, int index, bool* ok) {
  const int size = data.ballsUnlocked ? data.ballsUnlocked->size() : 0;
  *ok = InRange(index, size, "ballsUnlocked");
  return *ok ? (*data.ballsUnlocked)[index] : 0;
}

}  // namespace

// Counts the bounds that lie below the angle and uses the count as index: 0 below them all, the
// number of bounds above them all. kMultipliers therefore needs one entry more than
// kMultiplierBounds. A result of 0 tells Update to keep the last amount.
int uiManager::MultiplierForAngle(float zAngle) {
  int band = 0;
  for (float bound : kMultiplierBounds) {
    if (zAngle == bound) return 0;  // exactly on a bound: no update this frame
    if (zAngle > bound) ++band;
  }
  return kMultipliers[band];
}

void uiManager::ResetStatics() {
  instance.Reset();
  CoinsAtLC = 0;
}

void uiManager::Awake() {
  // A later HUD leaves before it can replace the published one or register hooks. Its other
  // callbacks may still run this frame, hence the IsDuplicate tests in Start and Update.
  if (instance && instance.get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  RegisterRewardHooks();
}

// The rewarded-video payouts of the services reach the running HUD through these hooks; each
// looks the HUD up when it runs, so a payout after the game scene is gone does nothing.
void uiManager::RegisterRewardHooks() {
  GameLink& link = GameLink::Get();
  link.OnContinueCheckpoint = [] {
    if (uiManager* ui = instance.get()) {
      ui->OnContinueCheckpoint();
    } else {
      engine::Log::Error("uiManager: no in-game screens to continue the level at its save point");
    }
  };
  link.RewardMultiplierCoins = [] {
    if (uiManager* ui = instance.get()) {
      ui->RewardMultiplierCoins();
    } else {
      engine::Log::Error("uiManager: no in-game screens to pay the coin multiplier");
    }
  };
}

// A second HUD does nothing until its object is gone at the end of the frame.
bool uiManager::IsDuplicate() const { return instance.get() != this; }

void uiManager::Start() {
  if (IsDuplicate()) return;
  // Copies taken once: with levelsCompleted at 4, PresentLevel is 5 and LevelMain is 4. They are
  // not refreshed here when the record advances, so labels and events keep naming the level that
  // was started.
  PresentLevel = Record().levelsCompleted + 1;
  LevelMain = Record().levelsCompleted;
  // Static, so it would otherwise carry the previous level's payment into this one.
  CoinsAtLC = 0;
  Show(totalcoinsbar);
}

void uiManager::Update() {
  if (IsDuplicate()) return;
  const SaveData& data = Record();
  // Repeated every frame, so a change to the record from anywhere shows up without a call to this
  // class. The icons mark the off state, hence the negations.
  sfxMixer->SetFloat("SFXvol", data.sfxstate ? kMusicOn : kMusicOff);
  nosound->SetActive(!data.sfxstate);
  nosound_P->SetActive(!data.sfxstate);
  bgmMixer->SetFloat("BGMvol", data.bgmstate ? kMusicOn : kMusicOff);
  nomusic->SetActive(!data.bgmstate);
  nomusic_P->SetActive(!data.bgmstate);
  nohaptic->SetActive(!data.hapticState);
  nohaptic_P->SetActive(!data.hapticState);

  // The select handlers step ballcount without a check of their own; hiding the arrow at 0 and at
  // 9 is what ends the row.
  const int shown = GameManager::Instance->ballcount;
  rightarrow->SetActive(shown != 9);
  leftarrow->SetActive(shown != 0);

  // The amount follows the pointer while it swings: with CoinsAtLC 50 and a multiplier of 3 the
  // text reads 150.
  const int multiplier = MultiplierForAngle(AdSpinner->transform().localEulerAngles().z);
  if (multiplier != 0) {
    coinsAtAD = CoinsAtLC * multiplier;
    AdretryText->SetText(std::to_string(coinsAtAD));
  }
}

void uiManager::MainMenu() {
  Show(Mainmenu);
  Hide(Settingsscreen);
  Hide(BallMenu);
  Hide(BackgroundTint);
  Hide(IngameUI);
  Hide(Pause);
  GameManager::Instance->ActiveBall();
  SetCameraFollows(true);
  LevelNumberMM->SetText("Level " + std::to_string(PresentLevel));

  // The strip reads 5k + 1 .. 5k + 5 with k = levelsCompleted / 5.
  for (const Ref<Text>& t : leveltext) {
    // The flag lets the offset in once, at the first label, and from there the level counts up by
    // one. With LevelMain 7, a level of 0 and the flag set, 7 / 5 * 5 adds 5 and five labels read
    // 6 to 10.
    if (LevelMain / 5 != 0 && flag) {
      flag = false;
      level += LevelMain / 5 * 5;
    }
    level += 1;
    t->SetText(std::to_string(level));
  }

  // The current level's marker is found by comparing label texts, so the strip must be filled in
  // before this loop. Marker i belongs to label i.
  const std::string current = std::to_string(Record().levelsCompleted + 1);
  for (int i = 0; i < static_cast<int>(LevelRounds.size()); ++i) {
    if (!InRange(i, static_cast<int>(leveltext.size()), "leveltext")) break;
    if (leveltext[i]->text() != current) continue;
    if (auto* image = LevelRounds[i]->GetComponentInChildren<engine::Image>()) {
      image->SetSprite(imageblue.get());
    }
  }

  // True for levels 5, 10, 15 and 20; 25 is a multiple of five too but lies above the limit.
  // LevelComplete uses the flag up.
  const int played = Record().levelsCompleted + 1;
  popup = played % 5 == 0 && played <= 24;
  SetBallSpins(false);
}

void uiManager::Resumemenu() {
  ClickSound();
  Show(Mainmenu);
  LevelNumberMM->SetText("Level " + std::to_string(PresentLevel));
  Hide(BallMenu);
  Hide(Settingsscreen);
  Hide(BackgroundTint);
  GameManager::Instance->ActiveBall();
  SetCameraFollows(true);
  SetBallSpins(false);
  // Spawns the ball stored in the record, so one that was only previewed with the shop's arrows is
  // dropped.
  GameManager::Instance->Selected_Balls_Spawn(Record().ballindex);
}

// The common way into play: Resume and OnContinueCheckpoint pass through here as well, so whatever
// is added also runs after a pause or a revive.
void uiManager::GameStart() {
  Hide(Mainmenu);
  Show(IngameUI);
  Hide(totalcoinsbar);
  LevelNumberIngame->SetText("Level " + std::to_string(PresentLevel));
  Hide(BackgroundTint);
  Hide(Pause);
  Hide(tutorial_S);
  SaveData& data = Record();
  if (data.tutorialcheck) {
    if (PlayerController* ball = Ball()) ball->gameStart = true;
  } else {
    // First play ever: the tutorial; input stays off until play is started from it.
    EnableBG();
    Show(tutorial_S);
    Hide(IngameUI);
    // Set as soon as the tutorial is shown, so the next call takes the other branch and turns the
    // ball's input on.
    data.tutorialcheck = true;
  }
  if (PluginManager::Instance) PluginManager::Instance->RequestInterstitial();
  LevelEvent(sdk::analytics::ProgressionStatus::Start, "level_start_", PresentLevel);
  isNewLevel = true;
}

void uiManager::LevelComplete() {
  EnableBG();
  Show(totalcoinsbar);
  // Kept after the payment because Update multiplies it and RewardMultiplierCoins subtracts it.
  CoinsAtLC = GameManager::LEVELCOINS * kCoinsPerLevelCoin;
  StaticVariables::SetTotalCoinsCollected(StaticVariables::TotalCoinsCollected() + CoinsAtLC);
  CoinsCollected->SetText(std::to_string(CoinsAtLC));
  LevelNumberComplete->SetText("Level " + std::to_string(PresentLevel));
  AdSpin();
  GameManager::Instance->SkyBoxChange();
  GameManager::Instance->DeactiveBall();
  // A new-world level shows its own panel and keeps Nothanks hidden; on other levels Nextbutton
  // reveals it after 1.2 seconds, which leaves the multiplier offer alone on screen at first.
  if (popup) {
    Show(newWorld_P);
    Show(effect1);
    Show(effect2);
    Hide(Nothanks);
    popup = false;
  } else {
    CallLater("Nextbutton", 1.2f);
  }
  if (RatePopHandler::Instance) RatePopHandler::Instance->ShowRatePopUp(PresentLevel);
  if (PluginManager::Instance) PluginManager::Instance->ShowSharePopUp(PresentLevel);
  LevelEvent(sdk::analytics::ProgressionStatus::Complete, "level_complete_", PresentLevel);
}

void uiManager::Nextbutton() {
  ClickSound();
  Show(Nothanks);
}

// Runs one leg of the swing and names the method that starts the next. The tween belongs to the
// pointer's object, so oncompletetarget points the callback at the HUD's object. speedPointer is
// the duration of a leg: a larger value makes the pointer slower.
void uiManager::SpinTo(float z, const char* next) {
  engine::Tween::RotateTo(AdSpinner.get(), {{"z", z},
                                            {"time", speedPointer},
                                            {"islocal", true},
                                            {"easetype", engine::Ease::Linear},
                                            {"oncomplete", next},
                                            {"oncompletetarget", &gameObject()}});
}

// Starts the cycle 0, 115, 230, 115, 0, after which ContinueSpin3 calls this method again. Each
// leg stays under a half turn, so its direction is unambiguous. Only z is zeroed; the other two
// angles keep the scene's values.
void uiManager::AdSpin() {
  engine::Transform& pointer = AdSpinner->transform();
  engine::Vector3 e = pointer.localEulerAngles();
  e.z = 0;
  pointer.SetLocalEulerAngles(e);
  SpinTo(115, "ContinueSpin1");
}
void uiManager::ContinueSpin1() { SpinTo(230, "ContinueSpin2"); }
void uiManager::ContinueSpin2() { SpinTo(115, "ContinueSpin3"); }
void uiManager::ContinueSpin3() { SpinTo(0, "AdSpin"); }

void uiManager::ButtonClick() {
  ClickSound();
  // With the angle frozen, Update computes the same multiplier each frame, so coinsAtAD holds the
  // amount the player stopped at until the reward arrives.
  engine::Tween::Stop(AdSpinner.get());  // the pointer stays where it is
  if (PluginManager::Instance)
    PluginManager::Instance->ShowRewardedVideoAd(RewardType_Pelmora::Coins);
}

// Pays only the difference: a total of 1050 that already includes 50 for the level, with coinsAtAD
// at 150, becomes 1050 + 150 - 50 = 1150.
void uiManager::RewardMultiplierCoins() {
  // The level-complete payment is already in the total: the level pays the multiplied amount.
  StaticVariables::SetTotalCoinsCollected(StaticVariables::TotalCoinsCollected() + coinsAtAD -
                                          CoinsAtLC);
  if (InRange(0, totalcoinsbar->transform().childCount(), "totalcoinsbar child")) {
    if (auto* text = totalcoinsbar->transform().GetChild(0)->gameObject().GetComponent<Text>()) {
      text->SetText(std::to_string(StaticVariables::TotalCoinsCollected()));
    }
  }
  engine::Transform& panel = GameManager::Instance->LevelComplete_UI->transform();
  // The children are picked by position, so reordering the panel in the scene changes which ones
  // are hidden.
  for (int child : {1, 3}) {
    if (InRange(child, panel.childCount(), "LevelComplete_UI child")) {
      panel.GetChild(child)->gameObject().SetActive(false);
    }
  }
}

// Only asks for the video; play goes on when the reward hook calls OnContinueCheckpoint. Without a
// plugin manager the button just clicks.
void uiManager::ContinueatSave() {
  ClickSound();
  if (PluginManager::Instance) {
    PluginManager::Instance->ShowRewardedVideoAd(RewardType_Pelmora::Revive);
  }
}

// The game manager handles the save point first, then the ball is marked as having used it, and
// GameStart brings the play screen back last.
void uiManager::OnContinueCheckpoint() {
  GameManager::Instance->ContinueBtnAtSavePoint_Pressed();
  if (PlayerController* ball = Ball()) ball->checkpointused = true;
  GameStart();
}

void uiManager::NextLevel() {
  ClickSound();
  if (PluginManager::Instance) PluginManager::Instance->ShowLevelCompletedInterstitialAd();
  // Loads the same scene for each level; the new HUD's Start learns the level number from the
  // record.
  engine::SceneManager::LoadScene(kGameScene);
}

void uiManager::PauseMenu() {
  ClickSound();
  if (PlayerController* ball = Ball()) {
    if (engine::AudioSource* roll = ball->BallRoll_BGS.get()) roll->Stop();
    ball->CheckpointoffText();
  }
  EnableBG();
  Show(Pause);
  // Scaled time stands still from here until Resume sets the scale back to 1.
  engine::Time::SetTimeScale(0);
}

void uiManager::Resume() {
  ClickSound();
  // GameStart also hides the pause panel and the tint that PauseMenu showed.
  GameStart();
  GameManager::Instance->ActiveBall();
  engine::Time::SetTimeScale(1);
}

void uiManager::Settings() {
  ClickSound();
  Hide(Mainmenu);
  Show(Settingsscreen);
  GameManager::Instance->DeactiveBall();
}

void uiManager::BallShop() {
  ClickSound();
  Hide(Mainmenu);
  Show(BallMenu);
  UpdateBallData(Record().ballindex);
  GameManager::Instance->DeactiveBall();
  // Following is switched off before CamTween, so that the two do not both steer the camera.
  // Resumemenu turns it on again and stops the ball's spin.
  SetCameraFollows(false);
  if (CameraController* cam = CameraController::Instance.get()) cam->CamTween();
  SetBallSpins(true);
}

void uiManager::BallSelectRight() {
  ClickSound();
  GameManager& gm = *GameManager::Instance;
  // Moves the preview only; the record's ballindex changes in Ballselect or BallBuy.
  gm.ballcount += 1;
  gm.Selected_Balls_Spawn(gm.ballcount);
  UpdateBallData(gm.ballcount);
}

void uiManager::BallSelectLeft() {
  ClickSound();
  GameManager& gm = *GameManager::Instance;
  gm.ballcount -= 1;
  gm.Selected_Balls_Spawn(gm.ballcount);
  UpdateBallData(gm.ballcount);
}

void uiManager::Ballselect() {
  ClickSound();
  // Must come before Resumemenu, which spawns the ball that the record names.
  Record().ballindex = GameManager::Instance->ballcount;
  Resumemenu();
}

// Every check comes before the first write, so a bad index or too few coins leaves the total and
// the list untouched.
void uiManager::BallBuy() {
  ClickSound();
  GameManager& gm = *GameManager::Instance;
  const int index = gm.ballcount;
  if (!InRange(index, static_cast<int>(gm.Amounts.size()), "Amounts")) return;
  bool ok = false;
  // Called for its check alone: ok also proves that the record holds a list, which the dereference
  // below depends on.
  BallsUnlockedAt(Record(), index, &ok);
  if (!ok) return;
  const int price = gm.Amounts[index];
  // The exact price is enough: 500 coins buy a ball costing 500 and leave 0.
  if (StaticVariables::TotalCoinsCollected() < price) return;
  StaticVariables::SetTotalCoinsCollected(StaticVariables::TotalCoinsCollected() - price);
  Record().ballsUnlocked->Set(index, 1);
  // The bought ball is chosen at once, so UpdateBallData shows chosenball for it.
  Record().ballindex = index;
  UpdateBallData(index);
}

// Hides all three markers and then shows at most one: chosenball for the ball in use, Selectedball
// for another unlocked one, Amount with the price for a locked one. An index that fails a check
// leaves them all hidden.
void uiManager::UpdateBallData(int index) {
  Hide(chosenball);
  Hide(Selectedball);
  Hide(Amount);
  const SaveData& data = Record();
  bool ok = false;
  const int unlocked = BallsUnlockedAt(data, index, &ok);
  if (!ok) return;
  if (unlocked == 1) {
    Show(index == data.ballindex ? chosenball : Selectedball);
    return;
  }
  const std::vector<int>& prices = GameManager::Instance->Amounts;
  if (!InRange(index, static_cast<int>(prices.size()), "Amounts")) return;
  Show(Amount);
  textCostBall->SetText(std::to_string(prices[index]));
}

void uiManager::bgmControl() {
  ClickSound();
  SaveData& data = Record();
  // Holds the state before the press: true means the music was on and is now being switched off,
  // so it also says whether the icons appear. Update would apply the same values from the record
  // on its next run.
  const bool off = data.bgmstate;
  bgmMixer->SetFloat("BGMvol", off ? kMusicOff : kMusicOn);
  nomusic->SetActive(off);
  nomusic_P->SetActive(off);
  data.bgmstate = !off;
}

void uiManager::sfxControl() {
  ClickSound();
  SaveData& data = Record();
  const bool off = data.sfxstate;
  sfxMixer->SetFloat("SFXvol", off ? kMusicOff : kMusicOn);
  nosound->SetActive(off);
  nosound_P->SetActive(off);
  data.sfxstate = !off;
}

void uiManager::HapticControl() {
  ClickSound();
  SaveData& data = Record();
  const bool off = data.hapticState;
  nohaptic->SetActive(off);
  nohaptic_P->SetActive(off);
  data.hapticState = !off;
  // Plays only when haptics have just been switched on, so the player feels the new setting.
  if (!off) sdk::haptics::Get().Play(sdk::haptics::Pattern::HeavyImpact);
}

void uiManager::LevelFail() {
  EnableBG();
  GameManager::Instance->DeactiveBall();
}

// Adds to the level's coins and not to the total, so LevelComplete multiplies these 200 by
// kCoinsPerLevelCoin like the collected ones.
void uiManager::AdCoins() { GameManager::LEVELCOINS += 200; }

void uiManager::EnableBG() { Show(BackgroundTint); }

void uiManager::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("CoinsCollected", CoinsCollected);
  r.f("LevelNumberIngame", LevelNumberIngame);
  r.f("LevelNumberComplete", LevelNumberComplete);
  r.f("LevelNumberMM", LevelNumberMM);
  r.f("coinsAtAD", coinsAtAD);
  r.f("BackgroundTint", BackgroundTint);
  r.f("Mainmenu", Mainmenu);
  r.f("BallMenu", BallMenu);
  r.f("Settingsscreen", Settingsscreen);
  r.f("IngameUI", IngameUI);
  r.f("Pause", Pause);
  r.f("newWorld_P", newWorld_P);
  r.f("tutorial_S", tutorial_S);
  r.f("Nothanks", Nothanks);
  r.f("totalcoinsbar", totalcoinsbar);
  r.f("CoinsUI", CoinsUI);
  r.f("AdSpinner", AdSpinner);
  r.f("LevelRounds", LevelRounds);
  r.f("textCoinCollected", textCoinCollected);
  r.f("AdretryText", AdretryText);
  r.f("leveltext", leveltext);
  r.f("imageblue", imageblue);
  r.f("effect1", effect1);
  r.f("effect2", effect2);
  r.f("popup", popup);
  r.f("PresentLevel", PresentLevel);
  r.f("LevelMain", LevelMain);
  r.f("bgmMixer", bgmMixer);
  r.f("sfxMixer", sfxMixer);
  r.f("nosound", nosound);
  r.f("nomusic", nomusic);
  r.f("nohaptic", nohaptic);
  r.f("nosound_P", nosound_P);
  r.f("nomusic_P", nomusic_P);
  r.f("nohaptic_P", nohaptic_P);
  r.f("chosenball", chosenball);
  r.f("Selectedball", Selectedball);
  r.f("Amount", Amount);
  r.f("textCostBall", textCostBall);
  r.f("leftarrow", leftarrow);
  r.f("rightarrow", rightarrow);
  r.f("isNewLevel", isNewLevel);
  r.f("speedPointer", speedPointer);
  r.f("level", level);
  r.f("flag", flag);

  // CallLater and the spin tweens name their methods by string, so Nextbutton, AdSpin and the
  // ContinueSpin entries must match those strings exactly.
  r.m("MainMenu", &uiManager::MainMenu);
  r.m("GameStart", &uiManager::GameStart);
  r.m("LevelComplete", &uiManager::LevelComplete);
  r.m("RewardMultiplierCoins", &uiManager::RewardMultiplierCoins);
  r.m("OnContinueCheckpoint", &uiManager::OnContinueCheckpoint);
  r.m("NextLevel", &uiManager::NextLevel);
  r.m("UpdateBallData", &uiManager::UpdateBallData);
  r.m("EnableBG", &uiManager::EnableBG);
  r.m("ButtonClick", &uiManager::ButtonClick);
  r.m("ContinueatSave", &uiManager::ContinueatSave);
  r.m("PauseMenu", &uiManager::PauseMenu);
  r.m("Resume", &uiManager::Resume);
  r.m("Settings", &uiManager::Settings);
  r.m("BallShop", &uiManager::BallShop);
  r.m("BallSelectRight", &uiManager::BallSelectRight);
  r.m("BallSelectLeft", &uiManager::BallSelectLeft);
  r.m("Ballselect", &uiManager::Ballselect);
  r.m("Resumemenu", &uiManager::Resumemenu);
  r.m("BallBuy", &uiManager::BallBuy);
  r.m("bgmControl", &uiManager::bgmControl);
  r.m("sfxControl", &uiManager::sfxControl);
  r.m("HapticControl", &uiManager::HapticControl);
  r.m("LevelFail", &uiManager::LevelFail);
  r.m("AdCoins", &uiManager::AdCoins);
  r.m("Nextbutton", &uiManager::Nextbutton);
  r.m("AdSpin", &uiManager::AdSpin);
  r.m("ContinueSpin1", &uiManager::ContinueSpin1);
  r.m("ContinueSpin2", &uiManager::ContinueSpin2);
  r.m("ContinueSpin3", &uiManager::ContinueSpin3);
}

REGISTER_COMPONENT(uiManager);
