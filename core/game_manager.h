// The level manager of the game scene: dresses the ball in the chosen skin and places the level
// object of the level counter, sets up the key goal, music, sky and main menu, counts keys,
// spawns effects at the ball, and runs the level's end (complete, failed, or the one continue at
// the last save point). It also pauses and leads back to the menu scene behind the loading page.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {
class Text;
class Image;
class AudioSource;
class Material;
class Mesh;
}  // namespace engine

class GameManager : public engine::Behaviour {
 public:
  // ---- process-wide state ----
  static inline engine::Ref<GameManager> Instance;  // the level manager of the running scene
  static inline int TOTALSCORE = 0;
  static inline int LEVELSCORE = 0;
  static inline int COINSSCORE = 0;
  static inline int LEVELCOINS = 0;  // the level's coins; not cleared when a level starts
  static inline int StarsDisplayCount = 0;
  static inline int LEVELKEYS = 0;
  static inline int PresentLevel = 0;  // the level chosen in the menu (0 if none this run)
  static inline int targetKey = 0;     // keys the level needs
  static inline bool AllKeysCollected = false;

  // Keys needed by the level chosen in the menu.
  static int KeysGoalFor(int presentLevel);
  // Index of the level object for a level counter (modulo the count; -1 with no levels).
  static int LevelIndexFor(int levelsCompleted, int levelCount);
  // The sky index after completing the level `presLevel` from `skyindex`.
  static int NextSkyIndex(int presLevel, int skyindex);

  // ---- fields (scene data unless a default is given) ----
  std::vector<engine::Ref<engine::GameObject>> Levels;  // level templates
  engine::Ref<engine::GameObject> my_playerBall;
  engine::Ref<engine::GameObject> LevelFail_UI, LevelComplete_UI, Pause_UI, Controls_UI,
      SavePoint_UI;
  engine::Ref<engine::Image> LoadingBG;  // its parent object is the loading page
  std::vector<engine::Ref<engine::GameObject>> LoadingPageStuff;  // each with a MoveUIBase
  // Effect templates: 0 hit, 1 pickup, 2 glass, 3 wood.
  std::vector<engine::Ref<engine::GameObject>> AtBallEffect;
  engine::Ref<engine::Text> MyCoins_Text, MyStars_Text, MyKeysText, MyCheckPointText;
  engine::Ref<engine::AudioSource> PlayArea_BGS, LevelFail_BGS, LevelComp_BGS;
  std::vector<int> TimeLevel_Values = {0,   120, 120, 120, 120, 120, 120, 120,
                                       120, 120, 120, 120, 120, 120, 120, 120};
  engine::Ref<engine::GameObject> Key;               // key hint
  std::vector<engine::Ref<engine::Material>> MySky;  // indexed by SaveData.skyindex
  std::vector<int> Amounts;                          // ball prices by ball index
  std::vector<engine::Ref<engine::Mesh>> NewBalls;
  std::vector<engine::Ref<engine::Material>> NewBallsMat;
  int PresLevel = 0;                         // levelsCompleted + 1 when the level starts
  int ballcount = 0;                         // the ball index shown in the ball shop
  engine::Ref<engine::GameObject> NewLevel;  // the placed level object

  // ---- called by other components ----
  static void SaveScore();
  void LoadLoadingPageTo_Menu();
  void AllMayam();
  void PauseGo();
  void LevelFail_M();
  void LevelComplete_M();
  void ResumeForLife_M();
  void ContinueBtnAtSavePoint_Pressed();
  void CheckLevelComplete();
  void Selected_Balls_Spawn(int ballIndex);
  void SkyBoxChange();
  void DeactiveBall();
  void ActiveBall();
  void ShowEffectTwo();
  void CoinEffect();
  void ShowGlassEffect();
  void ShowGlassEffectAtPlates();
  void ShowWoodEffectAtPlates();
  void SetKeysAsGoal();
  void SetDefault();

  // ---- bound by the scene ----
  void PauseCome();
  void CancelResumeForLife_M();
  void ShowSharePopUp();
  void ShowRatePopUp();
  void Hide_DragCam();
  void enablecamtriggers();
  void LevelsTimeSettings();
  void TestLevelFunction();
  void CloseAllShowRatePopUp();

  // ---- called by name ----
  void LF_Sounds();
  void LC_Sounds();
  void LoadLevelToMenu();
  void FillAmountValueToMenu(float value);

  static void ReflectStatics(engine::Reflector& r);
  static nlohmann::json DumpStatics();
  // Tests only.
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;

 private:
  // One copy of effect template `index` per element of AtBallEffect, at `offset` from the ball,
  // each removed after `lifetime` seconds (never when 0).
  void EffectsAtBall(int index, engine::Vector3 offset, float lifetime);
  void SetBallKinematic(bool on);
  engine::GameObject* Ball() const;
};
