// The owner of the services record: loads it from the services save file (creating the file
// when none can be read), saves it after every load and when the app pauses, and hands it out as
// `GameDataHandler::Instance->GameData` to the services that read or change it.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "services/save/game_data.h"

class GameDataHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<GameDataHandler> Instance;  // set at creation

  // The record; empty until the first load.
  std::optional<::GameData> GameData;

  // Loads the services file into the record, or starts a new record when the file is missing or
  // unreadable (an unreadable file is moved aside first); then writes the file.
  void NoInternetLoadGameData();
  // The record in the file at `path` as JSON text; empty when the file is missing or unreadable.
  std::string getLocalGameData(const std::string& path);
  // The record := a new one with the defaults.
  void InitGameData();
  // Writes `record` to `path` (atomically); skipped while this handler holds no record. A failed
  // write is logged and leaves the record and the old file as they were.
  void SetLocalData(const std::string& path, const ::GameData& record);
  // Writes the held record to the services file.
  void CheckInItSave();

  // The published handler's record by field name (the runner's state line), or null.
  static nlohmann::json DumpServices();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
};
