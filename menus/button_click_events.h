// The shared button handlers of the menu scene and the game scene. Each is a short fixed
// sequence of calls into the menu screens, the game core's level flow and in-game screens, and
// the services' interstitial; the handlers keep no state of their own.
#pragma once

#include <string>

#include "engine/core/engine.h"

class ButtonClickEvents : public engine::Behaviour {
 public:
  static inline engine::Ref<ButtonClickEvents> Instance;  // the last created

  // ---- menu scene ----
  void PlayBtn_Pressed();
  void LvlsNumberIcon_Pressed();
  void UnlockLevelsBalls_Pressed();

  // ---- button clips (either scene) ----
  void Btn_Sound();
  void MenuBtn_Sound();
  void SharePressed();
  void Achievements();
  void LeaderBoard();
  void MoreGames_Pressed();

  // ---- game scene ----
  void HomeBtn_Pressed();
  void LevelFailHomePressed();
  void LevelCompleteHomePressed();
  void ResumeBtn_Pressed();
  void ReplayBtn_Pressed();
  void NextBtn_Pressed();
  // A declined continue at a save point: the level fails.
  void CloseBtnAtSavePoint_Pressed();
  // Back to the menu, which opens on level selection.
  void CloseAtShareRate();
  void Camera_Btn_Pressed();

  // ---- bound by buttons, doing nothing ----
  void ContinueBtnAtSavePoint_Pressed() {}
  void WatchVidGetCoins_Pressed() {}
  void UnlockLevelsBtn_Pressed() {}
  void UnlockBallBtn_Pressed() {}
  void DoubleReward_Pressed() {}
  void CloseBtnAtUnlockBall_Pressed() {}

  static void ReflectStatics(engine::Reflector& r);
  static void ResetStatics();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  // Back to the menu scene behind the loading page.
  static void GoHome();
  // Plays the packaged clip once at the camera, at full volume.
  static void PlayClip(const std::string& clip);
};
