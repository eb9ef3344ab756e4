// The services layer's own saved record, `GameData`, kept apart from the game's progress file:
// whether the player rated the app, and the mini more-games downloaded and their version. The
// record carries many members that this game never reads; every one of them is part of the stored
// file all the same and goes through every load and save unchanged (a stored null list stays
// null, a list keeps the capacity and change count it was read with).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/list.h"
#include "services/hub/date_time.h"

// The code library that the services file names. The same name as the progress file's: a reader
// resolves the record class by it, so it stays the same from one version of the app to the next.
inline constexpr std::string_view kServicesLibrary =
    "BallGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// One character's wing flags: a value record inside `GameData`.
struct CharacterWingData {
  static constexpr std::string_view kNrbfClass = "CharacterWingData";
  std::optional<engine::List<int>> mWingData;
  void Reflect(engine::Reflector& r) { r.f("mWingData", mWingData); }
};

// The services record, stored in the binary object format, members in this order. A new record
// has its lists (except `miniMoregames`) empty and everything else false, 0 or null.
struct GameData {
  static constexpr std::string_view kNrbfClass = "GameData";
  static constexpr std::string_view kNrbfLibrary = kServicesLibrary;

  using IntList = std::optional<engine::List<int>>;

  // A date-time as a UTC file time (100-nanosecond intervals since 1601-01-01).
  struct JsonDateTime {
    int64_t value = 0;
    static JsonDateTime From(const DateTime& t);
    DateTime ToDateTime() const;
    void Reflect(engine::Reflector& r) { r.f("value", value); }
  };

  bool isRated = false;  // the player rated the app
  bool mFreeSpinClaimed = false;
  bool isLuckyWheelSpin = false;
  bool mShownFirstTimerPack = false;
  int mSpinClaimedCount = 0;
  int mTotalMissionsCompleted = 0;
  std::optional<std::string> mNameProfile;
  IntList mMissionsData = engine::List<int>{};
  IntList mMissionsRewards = engine::List<int>{};
  IntList mMissionsCollectingData = engine::List<int>{};
  IntList mMissionsTargets = engine::List<int>{};
  IntList mMissionAchievedStatus = engine::List<int>{};
  IntList mMissionsCollectedTimes = engine::List<int>{};
  IntList mMissionSkipButtonData = engine::List<int>{};
  IntList mMissionSkipButtonShowData = engine::List<int>{};
  IntList mMissionsType = engine::List<int>{};
  IntList PreviousMissionData = engine::List<int>{};
  bool MissionsAlloted = false;
  bool mWordChallengeCompleted = false;
  IntList mFreeStuffCollectedVideos = engine::List<int>{};
  int mDailyBonusWeek = 0;
  int mDailyBonusCollectedDays = 0;
  int mPlayCount = 0;
  int mAppleCollected = 0;
  int mCakeCollected = 0;
  int mCarrotCollected = 0;
  int mCandyCollected = 0;
  int mMagicStickCollected = 0;
  int mConeCollected = 0;
  bool FirstPlay = false;
  IntList mChallengesStatus = engine::List<int>{};
  IntList mChallengesCollectingData = engine::List<int>{};
  IntList mChallengesTargetData = engine::List<int>{};
  IntList mChallengesCollectedTimes = engine::List<int>{};
  IntList mChallengesRewards = engine::List<int>{};
  std::optional<engine::List<CharacterWingData>> mCharacterWingData =
      engine::List<CharacterWingData>{};
  IntList mWingCurrent = engine::List<int>{};
  int mUIIntroStep = 0;
  bool mUIIntroCompleted = false;
  bool mSpinWheelUnlocked = false;
  int mSpinUsedCount = 0;
  int mSeasonTokensCollected = 0;
  int mSeasonTokensLevelAchieved = 0;
  int mSeasonTokensRewardClaimed = 0;
  int mSeasonsCompleted = 0;
  bool mSetSeasonClaimedData = false;
  std::optional<std::string> mDateSeasonEnds;
  int mPowerCollected = 0;
  int mSantaGiftsCollected = 0;
  int mSantaGiftsType = 0;
  bool mSantaGiftsCompleted = false;
  bool mMiniGamesUnlocked = false;
  int mMiniGamesCompleted = 0;
  int mPlayCountMiniGames = 0;
  int mGameOpenedCount = 0;
  // Package ids of the downloaded mini more-games; null in a new record.
  std::optional<engine::List<std::string>> miniMoregames;
  int miniMoregamesVersion = 0;  // the more-games version of that download

  void Reflect(engine::Reflector& r);
};
