// The controller of the menu scene "Menu": the main menu, the level-selection and ball-selection
// screens, the settings and gift-box pop-ups, each brought in and out by tweens of its elements;
// the input blocker shown while an entrance plays; the spinning menu ball; the sound switch; and
// the loading page that leads to the game scene "BallGame_Iron".
#pragma once

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class AudioSource;
class Camera;
class Image;
class Sprite;
class Text;
}  // namespace engine

class MenuManager : public engine::Behaviour {
 public:
  // ---- process-wide state ----
  static inline engine::Ref<MenuManager> Instance;  // the running menu scene's controller
  static inline bool Is_MenuPage = false;      // the main menu is the current screen
  static inline bool Is_LevelSelPage = false;  // level selection is (or is about to be) current
  static inline bool Is_BalSelPage = false;    // ball selection is the current screen

  using Group = std::vector<engine::Ref<engine::GameObject>>;

  // ---- fields (scene data unless a default is given) ----
  engine::Ref<engine::GameObject> Menu_Setup, LvlSel_Setup, BalSel_Setup;  // screen roots
  engine::Ref<engine::GameObject> Settings_Setup;  // root of the settings pop-up
  engine::Ref<engine::Camera> MainCamera;
  engine::Ref<engine::GameObject> MenuBall;    // the 3D ball of the main menu
  engine::Ref<engine::GameObject> MenuTitles;  // the main menu's title (an image)
  Group Menuu_Btns;                            // 7 main-menu buttons; 0 pulses
  engine::Ref<engine::GameObject> BlackBg;     // dark backdrop: an image with an AlphaScript
  Group Title_Levels;                          // level-selection title (element 0)
  Group Levels_Icons;                          // scaled in and out together
  Group Btns_Levels;                           // 3 level-selection buttons
  engine::Ref<engine::GameObject> Coinspatch;    // coin counter panel
  engine::Ref<engine::GameObject> FreeCoinsBtn;  // free-coins button of level selection
  engine::Ref<engine::Text> CoinsText;           // the coins shown in the menu
  engine::Ref<engine::GameObject> ScrollView;    // the scrolling list of level buttons
  Group Title_BS;                                // ball-selection title (element 0)
  Group Bs_Btns;                                 // 8 ball-selection buttons; 4 to 7 scale
  engine::Ref<engine::Image> UnlockAllBall_Btn, WatchVideo_Btn, BallsShow_Bg;
  engine::Ref<engine::GameObject> BlackBg_Store;  // the ball screen's backdrop (AlphaScript)
  Group Title_Sett;                               // settings title (element 0)
  Group Btns_Sett;                                // 3 settings buttons
  engine::Ref<engine::Image> LoadingBG;           // its parent object is the loading page
  Group LoadingPageStuff;                         // each with a MoveUIBase
  float rottime = 0.1f;                   // seconds before the menu ball's first spin step
  engine::Ref<engine::GameObject> GameM;  // the object tagged "GameManager", if any
  engine::Ref<engine::GameObject> NoTouchBg;  // input blocker: catches every touch while shown
  engine::Ref<engine::AudioSource> Menu_BGS;  // menu music
  engine::Ref<engine::GameObject> Effect;     // effect template shown above the menu ball
  engine::Ref<engine::Text> playGamesSignInText;
  std::vector<engine::Ref<engine::Sprite>> OnOff_Btns;  // 0 sound on, 1 sound off
  engine::Ref<engine::Image> Btn_Sound;                 // the sound switch's image

  // ---- main menu and level selection ----
  void Menuu_Come();
  void Menuu_Go();
  void LvlSel_Come();
  void LvlSel_Go();
  void NoTouchingCome();
  void NoTouchingGo();
  void ShowEffect();
  void UnlockBalls_Come() {}
  void UnlockBalls_Go() {}

  // ---- ball selection, pop-ups, sound, sign-in caption, loading page ----
  void BallSelect_Come();
  void BallSelect_Go();
  void SettingsPopUp_Come();
  void SettingsPopUp_Go();
  void GiftBoxPopUp_Come();
  void GiftBoxPopUp_Go();
  void SwitchSound();
  void PlayGamesSignInHandler(bool signedIn);
  void LoadLoadingPageTo_Game();
  // Reached by name: the timed call and the loading tween's per-update callback.
  void LoadLevelToGame();
  void FillAmountValue(float value);

  static void ReflectStatics(engine::Reflector& r);
  static nlohmann::json DumpStatics();
  // Tests only.
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;

 private:
  // Reached by name from the repeating call of the main menu.
  void RotateBall();
  engine::GameObject* Camera() const;
  // The main-menu buttons 0 to 3 in their column order, moved to the row at `y`.
  void MenuButtonsTo(float y, float time, float delay);
  // The same buttons back to the row at `y` one after the other, to these x values.
  void MenuButtonsBack(const float (&x)[4], float y);
};
