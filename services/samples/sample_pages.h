// The services' sample pages: small pages of the sample scenes "MenuScene", "GameScene" and
// "SampleScene" that exercise the services' entry points outside the game (the game never loads
// these scenes). Their operations are bound to the scenes' buttons.
//   Dummy_GameManagerHandler  a game page whose 15-second timer ends in a completed level
//   Dummy_MenuPageHandler     a menu page: play, more games, sharing, the native dialogs, a video
//   CheckList                 calls one entry point of each kind once when it starts
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/text.h"

class Dummy_GameManagerHandler : public engine::Behaviour {
 public:
  // Seconds of play after which the sample level is completed.
  static constexpr float kPlaySeconds = 15.0f;

  engine::Ref<engine::Text> text;  // scene value: shows the running time
  bool isTimeStart = false;        // the timer runs
  // Scene value: the pages, each found by its object name ("GameCompleted_UI",
  // "GameFailed_UI", "pausePage_UI").
  std::vector<engine::Ref<engine::GameObject>> UI;

  float TimeValue() const { return timeValue; }

  // The timer from 0, with an interstitial requested.
  void StartGame();
  // The timer from 0 without the request; StopTimer halts it.
  void StartTimer();
  void StopTimer();
  void GameCompleted();
  void GameFailed();
  // Shows the page of that name and hides every other ("" hides them all).
  void ShowPopup(const std::string& pageName);
  // Pauses (time stands still, the pause page shows) or resumes (all pages hidden).
  void Pause();
  void Home();
  void playAgain();

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void Update() override;

 private:
  float timeValue = 0;  // seconds since the game started
};

class Dummy_MenuPageHandler : public engine::Behaviour {
 public:
  // The fixed levels that the sample asks the native dialogs for, whatever a button passes.
  static constexpr int kShareLevel = 5;
  static constexpr int kRateLevel = 3;

  void Play();
  void MoreGames();
  // The system share sheet.
  void Share();
  void SharePopup(int levelNumber);
  void RatePopup(int levelNumber);
  // Signs out, then shows a rewarded video that this game rewards with nothing.
  void FacebookShare();

  void Reflect(engine::Reflector& r) override;
  void Start() override;
};

class CheckList : public engine::Behaviour {
 public:
  void Start() override;
};
