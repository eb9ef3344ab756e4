/*
 * Backs the shared statics: it builds the progress file's path, passes the coin total through to
 * the progress record and lists the statics for the state dump. Registration runs during static
 * initialization, while the path waits for its first use. Coin writes go to the record first and
 * then to the subscribers of UpdateTextData.
 */
#include "core/static_variables.h"

#include "core/game_manager.h"
#include "core/save_data.h"
#include "core/savepoints.h"
#include "engine/app/application.h"
#include "engine/core/state_dump.h"

REGISTER_COMPONENT(TypeCasting);

// The runner's state line shows these statics and the progress record, and its `progress` key
// writes the progress file through the preset.
REGISTER_STATICS(StaticVariables, &StaticVariables::ReflectStatics);
REGISTER_STATICS(GameManager, &GameManager::ReflectStatics);
REGISTER_STATICS(Savepoints, &Savepoints::ReflectStatics);
namespace {
// The constant exists for its initializer, which makes the two registrations as a side effect.
const bool kProgressRegistered = [] {
  engine::StateDump::RegisterRecord("progress", &SaveDataHandler::DumpProgress);
  engine::StateDump::RegisterPreset("progress", &SaveDataHandler::WriteProgressPreset);
  return true;
}();
}  // namespace

// The path is built once and then served from mSaveDataPath; a non-empty value there is returned
// as it is.
const std::string& StaticVariables::SaveDataPath() {
  if (mSaveDataPath.empty()) {
    // The file lies inside the folder: a name beside it escapes the app's backups and data
    // clearing, and may lie where the app has no right to write.
    std::string folder = engine::Application::persistentDataPath();
    // Adds the separator only when it is lacking: "/data/files" and "/data/files/" both give
    // "/data/files/SaveData.sd".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    mSaveDataPath = folder + "SaveData.sd";
  }
  return mSaveDataPath;
}

// For the folder "/data/files" this gives "/data/filesSaveData.sd".
std::string StaticVariables::LegacySaveDataPath() {
  return engine::Application::persistentDataPath() + "SaveData.sd";
}

int StaticVariables::TotalCoinsCollected() {
  return Singleton<SaveDataHandler>::Instance->SaveData.TotalCoinsCollected;
}

void StaticVariables::SetTotalCoinsCollected(int value) {
  // Stored before the event is raised, so that subscribers reading the total see the new value.
  Singleton<SaveDataHandler>::Instance->SaveData.TotalCoinsCollected = value;
  UpdateTextData.Raise();
}

void StaticVariables::ReflectStatics(engine::Reflector& r) {
  r.f("mSaveDataPath", mSaveDataPath);
  r.f("LoadScene", LoadScene);
  r.f("prefs_Lvls", prefs_Lvls);
  r.f("prefs_Balls", prefs_Balls);
  r.f("my_levelSelected", my_levelSelected);
  r.f("my_ballSelected", my_ballSelected);
  r.f("Is_GameStart", Is_GameStart);
  r.f("Is_LevelFailed", Is_LevelFailed);
  r.f("Is_LevelComplete", Is_LevelComplete);
  r.f("Is_ShowLevels", Is_ShowLevels);
  r.f("Is_LoadedFromMenu", Is_LoadedFromMenu);
  r.f("Is_LoadedFromGame", Is_LoadedFromGame);
  r.f("Is_ResumedAtSavePoint", Is_ResumedAtSavePoint);
  r.f("Is_UnlockedLevels", Is_UnlockedLevels);
  r.f("Is_UnlockedBalls", Is_UnlockedBalls);
  r.f("Is_ChosenBall", Is_ChosenBall);
  r.f("Is_State", Is_State);
  r.f("TotalUnlocked_Balls", TotalUnlocked_Balls);
  r.f("MYCOINSCOLLECTED", MYCOINSCOLLECTED);
  r.f("LevelStarsNew", LevelStarsNew);
  r.f("totalBalls", totalBalls);
}

namespace {
// Wraps a plain function in an object with a Reflect member, the form in which FieldList::Of is
// given its fields.
struct StaticsOf {
  void (*fn)(engine::Reflector&);
  void Reflect(engine::Reflector& r) { fn(r); }
};
}  // namespace

nlohmann::json DumpStaticFields(void (*reflectStatics)(engine::Reflector&)) {
  StaticsOf s{reflectStatics};
  auto fl = engine::FieldList::Of(s);
  return engine::DumpFields(fl);
}

nlohmann::json StaticVariables::DumpStatics() { return DumpStaticFields(&ReflectStatics); }

// The values repeat the initializers in the header, so a changed default must be changed in both
// places. Clearing the path makes the next SaveDataPath call build it again.
void StaticVariables::ResetStatics() {
  mSaveDataPath.clear();
  LoadScene.clear();
  prefs_Lvls = "Levels";
  prefs_Balls = "Balls";
  my_levelSelected = my_ballSelected = 0;
  Is_GameStart = Is_LevelFailed = Is_LevelComplete = Is_ShowLevels = false;
  Is_LoadedFromMenu = Is_LoadedFromGame = Is_ResumedAtSavePoint = false;
  Is_UnlockedLevels = Is_UnlockedBalls = Is_ChosenBall = Is_State = false;
  TotalUnlocked_Balls = "TotalUnlocked_BallsB";
  MYCOINSCOLLECTED = "TotalCoinsT";
  LevelStarsNew = "0000000000";
  totalBalls = 10;
  UpdateTextData.Clear();
}

void TypeCasting::Awake() { myScript.Reset(this); }
