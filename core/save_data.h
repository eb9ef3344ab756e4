// The player's progress: one record, `SaveData`, owned by the single `SaveDataHandler`, which
// survives scene loads, reads the progress file when it is created (or creates the file) and
// writes it whenever the application loses focus. Everything else changes the record in memory
// through `Singleton<SaveDataHandler>::Instance->SaveData`.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "core/singleton.h"
#include "engine/core/engine.h"
#include "engine/storage/list.h"

// The code library that the progress and services files name.
inline constexpr std::string_view kGameLibrary =
    "BallGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The progress record, stored in the binary object format, members in this order.
struct SaveData {
  static constexpr std::string_view kNrbfClass = "SaveData";
  static constexpr std::string_view kNrbfLibrary = kGameLibrary;

  int levelsCompleted = 0;
  int TotalCoinsCollected = 0;
  int LevelCoinsCollected = 0;
  int skyindex = 0;  // sky material 0..4
  bool bgmstate = false;
  bool sfxstate = false;
  bool hapticState = false;
  int ballindex = 0;
  bool tutorialcheck = false;
  // One entry per ball: 1 unlocked, 0 locked. A stored record may hold no list (null).
  std::optional<engine::List<int>> ballsUnlocked = engine::List<int>{};

  void Reflect(engine::Reflector& r);
};

class SaveDataHandler : public Singleton<SaveDataHandler> {
 public:
  // The live record; starts as the scene provides it, replaced by the file's when one is read.
  ::SaveData SaveData;

  // Creates or replaces the progress file with the record (atomically).
  void WriteData();
  // Reads the progress file into the record. An unreadable or foreign file is moved aside as
  // "<file>.bad" with an error line, and the record stays as it was; false then.
  bool ReadData();
  // The same for the progress file at `path` (the earlier location, when the file is missing).
  bool ReadDataFrom(const std::string& path);
  // Gives the record a list when it has none, then fills the list up to totalBalls entries.
  void LoadData();
  // The defaults of a first start (in memory only).
  void InitializeData();
  // The values a first start gives a record: switches on, level 0, the ball list filled up.
  static void ApplyFirstStartDefaults(::SaveData& record);
  // Gives a record a list when it has none, then fills it up to the number of balls.
  static void CompleteBallList(::SaveData& record);
  // WriteData, for scene bindings.
  void SavingData();

  // Appends 1 (index 0) or 0 (other indexes) up to `totalBalls` entries; longer lists stay.
  static void FillUpBalls(engine::List<int>& balls, int totalBalls);

  // The record of the published handler by field name (the runner's state line), and a preset
  // that writes the progress file from fields by name before a run (unknown keys are errors).
  static nlohmann::json DumpProgress();
  static void WriteProgressPreset(const nlohmann::json& fields);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnApplicationFocus(bool focus) override;
};
