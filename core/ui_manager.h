// The HUD of the game scene: the main menu with its level strip, the in-play screen, the
// one-time tutorial, the pause and settings screens with the music, sound and haptics switches,
// the ball shop, and the level-complete page with its swinging multiplier pointer, whose
// multiplied coins are paid after a rewarded video. It also starts play, hands the continue at a
// save point to the level manager, and loads the next level.
#pragma once

#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Text;
class Sprite;
class AudioMixer;
}  // namespace engine

class uiManager : public engine::Behaviour {
 public:
  // ---- process-wide state ----
  static inline engine::Ref<uiManager> instance;  // the HUD of the running game scene
  static inline int CoinsAtLC = 0;  // coins paid at the last level complete (level coins x 20)

  // Pointer angle bounds (local z, degrees) and the multiplier of each band between them.
  static constexpr float kMultiplierBounds[] = {36, 70, 100, 128, 160, 194};
  static constexpr int kMultipliers[] = {2, 3, 4, 5, 4, 3, 2};
  // The multiplier the pointer offers at this local z angle; 0 exactly on a bound (no update).
  static int MultiplierForAngle(float zAngle);
  // How many coins a level pays per level coin.
  static constexpr int kCoinsPerLevelCoin = 20;

  // ---- fields (scene data unless a default is given) ----
  engine::Ref<engine::Text> CoinsCollected;       // level-complete coin amount
  engine::Ref<engine::Text> LevelNumberIngame;    // level number in play
  engine::Ref<engine::Text> LevelNumberComplete;  // level number on the level-complete page
  engine::Ref<engine::Text> LevelNumberMM;        // level number on the main menu
  int coinsAtAD = 0;  // the multiplied amount the pointer currently offers
  engine::Ref<engine::GameObject> BackgroundTint, Mainmenu, BallMenu, Settingsscreen, IngameUI,
      Pause, newWorld_P, tutorial_S, Nothanks, totalcoinsbar;
  engine::Ref<engine::GameObject> CoinsUI;                   // where picked-up coins fly to
  engine::Ref<engine::Text> textCoinCollected;               // its text
  engine::Ref<engine::GameObject> AdSpinner;                 // the multiplier pointer
  engine::Ref<engine::Text> AdretryText;                     // the offered amount
  std::vector<engine::Ref<engine::GameObject>> LevelRounds;  // the five level-strip marks
  std::vector<engine::Ref<engine::Text>> leveltext;          // their numbers
  engine::Ref<engine::Sprite> imageblue;             // the sprite of the current level's mark
  engine::Ref<engine::GameObject> effect1, effect2;  // shown with the new-world pop-up
  bool popup = false;    // the new-world pop-up is due at this level's completion
  int PresentLevel = 0;  // levelsCompleted + 1 when the HUD starts
  int LevelMain = 0;     // levelsCompleted when the HUD starts
  engine::Ref<engine::AudioMixer> bgmMixer, sfxMixer;
  engine::Ref<engine::GameObject> nosound, nomusic, nohaptic, nosound_P, nomusic_P, nohaptic_P;
  engine::Ref<engine::GameObject> chosenball, Selectedball, Amount;  // ball-shop states
  engine::Ref<engine::Text> textCostBall;
  engine::Ref<engine::GameObject> leftarrow, rightarrow;
  bool isNewLevel = true;  // a continue at a save point may still be offered in this level
  float speedPointer = 1;  // seconds per leg of the pointer's swing
  int level = 0;           // level-strip numbering state
  bool flag = true;

  // ---- called by code ----
  void MainMenu();
  void GameStart();
  void LevelComplete();
  void RewardMultiplierCoins();
  void OnContinueCheckpoint();
  void NextLevel();
  void UpdateBallData(int index);
  void EnableBG();

  // ---- bound by the scene ----
  void ButtonClick();
  void ContinueatSave();
  void PauseMenu();
  void Resume();
  void Settings();
  void BallShop();
  void BallSelectRight();
  void BallSelectLeft();
  void Ballselect();
  void Resumemenu();
  void BallBuy();
  void bgmControl();
  void sfxControl();
  void HapticControl();
  void LevelFail();
  void AdCoins();

  // ---- called by name ----
  void Nextbutton();
  void AdSpin();
  void ContinueSpin1();
  void ContinueSpin2();
  void ContinueSpin3();

  // Tests only: the statics back to their start values.
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  bool IsDuplicate() const;
  void RegisterRewardHooks();
  // One leg of the pointer's swing: a local z rotation to `z`, then `next` by name.
  void SpinTo(float z, const char* next);
};
