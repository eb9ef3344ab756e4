// Process-wide game state shared across scenes and components: the progress file's path, the
// level and ball chosen in the menu, the level-state flags, the menu's preference key names, and
// the coin total (a view of the progress record that announces every write). Scene loads keep
// every value; only the code that owns a field changes it.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"

// The callback type of `StaticVariables::UpdateTextData`.
using UpdateText = std::function<void()>;

class StaticVariables {
 public:
  // The progress file "SaveData.sd" in the persistent data folder. Filled at first use
  // (SaveDataPath()), when the app's folders are known.
  static inline std::string mSaveDataPath;
  static const std::string& SaveDataPath();
  // Where earlier versions kept the progress file: the folder's path and "SaveData.sd" joined
  // with nothing between them, so beside the folder. Read when the file above does not exist
  // yet, so that an update keeps the player's progress; never written.
  static std::string LegacySaveDataPath();

  static inline std::string LoadScene;
  static inline std::string prefs_Lvls = "Levels";
  static inline std::string prefs_Balls = "Balls";
  static inline int my_levelSelected = 0;
  static inline int my_ballSelected = 0;
  static inline bool Is_GameStart = false;
  static inline bool Is_LevelFailed = false;
  static inline bool Is_LevelComplete = false;
  static inline bool Is_ShowLevels = false;
  static inline bool Is_LoadedFromMenu = false;
  static inline bool Is_LoadedFromGame = false;
  static inline bool Is_ResumedAtSavePoint = false;
  static inline bool Is_UnlockedLevels = false;
  static inline bool Is_UnlockedBalls = false;
  static inline bool Is_ChosenBall = false;
  static inline bool Is_State = false;  // the continue offer was made (true) or the level failed
  static inline std::string TotalUnlocked_Balls = "TotalUnlocked_BallsB";
  static inline std::string MYCOINSCOLLECTED = "TotalCoinsT";
  static inline std::string LevelStarsNew = "0000000000";  // a preference key of ten zeros
  static inline int totalBalls = 10;  // length of the progress record's unlocked-balls list

  // Key names kept for the menu's preferences.
  static inline const std::string TotalCoins = "TotalCoinsA";
  static inline const std::string FirstLvl_Stars = "First";
  static inline const std::string SecLvl_Stars = "Sec";
  static inline const std::string ThirdLvl_Stars = "Third";
  static inline const std::string FourthLvl_Stars = "Fourth";
  static inline const std::string FifthLvl_Stars = "Fifth";
  static inline const std::string SixLvl_Stars = "Six";
  static inline const std::string SevLvl_Stars = "Sev";
  static inline const std::string EightLvl_Stars = "Eight";
  static inline const std::string NineLvl_Stars = "Nine";
  static inline const std::string TenthLvl_Stars = "Ten";
  static inline const std::string TotalKeys = "TotalkeysA";

  // Raised after every write of TotalCoinsCollected (subscribers in subscription order).
  static inline engine::Event<> UpdateTextData{"UpdateTextData"};

  // The coins owned: the field of the progress record of `Singleton<SaveDataHandler>`. The
  // setter stores the value in memory (not on disk) and raises UpdateTextData, also when the
  // value did not change. Both raise ScriptError when no progress-save handler exists.
  static int TotalCoinsCollected();
  static void SetTotalCoinsCollected(int value);

  // The statics by field name, for the runner's state line.
  static void ReflectStatics(engine::Reflector& r);
  static nlohmann::json DumpStatics();
  // Tests only: every static back to its start value, subscribers dropped.
  static void ResetStatics();
};

// The statics a `ReflectStatics(engine::Reflector&)` function declares, by field name (the
// runner's state line).
nlohmann::json DumpStaticFields(void (*reflectStatics)(engine::Reflector&));

// A digit utility component (reads one-digit-per-level strings).
class TypeCasting : public engine::Behaviour {
 public:
  static inline engine::Ref<TypeCasting> myScript;  // itself, set at creation

  // The character's code minus the code of '0' (48), with no range check.
  static int CharToInt(char c) { return static_cast<int>(c) - 48; }

  void Awake() override;
};
