// Records shaped like the game's two save files, for the storage tests and benchmarks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/reflect.h"
#include "engine/storage/list.h"

namespace storetest {

// Assembly name in the .NET display form, shared by the two root records; Wing carries a class
// name alone.
inline constexpr std::string_view kLibrary =
    "BallGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// A flat record: the scalars start at zero or false, and Reflect hands each member over by name. A
// member missing from Reflect would never reach the Reflector, so a new field needs both a
// declaration and an r.f line.
struct Progress {
  static constexpr std::string_view kNrbfClass = "SaveData";
  static constexpr std::string_view kNrbfLibrary = kLibrary;

  int levelsCompleted = 0;
  int TotalCoinsCollected = 0;
  int LevelCoinsCollected = 0;
  int skyindex = 0;
  bool bgmstate = false;
  bool sfxstate = false;
  bool hapticState = false;
  int ballindex = 0;
  bool tutorialcheck = false;
  // Starts as a present, empty list. An absent list is a separate state (nullopt), which
  // Wing::mWingData starts in, so the two can be told apart.
  std::optional<engine::List<int>> ballsUnlocked = engine::List<int>{};

  void Reflect(engine::Reflector& r) {
    // Names are spelled out here, so renaming a member leaves the name given to the Reflector as
    // it was unless the string is changed too.
    r.f("levelsCompleted", levelsCompleted);
    r.f("TotalCoinsCollected", TotalCoinsCollected);
    r.f("LevelCoinsCollected", LevelCoinsCollected);
    r.f("skyindex", skyindex);
    r.f("bgmstate", bgmstate);
    r.f("sfxstate", sfxstate);
    r.f("hapticState", hapticState);
    r.f("ballindex", ballindex);
    r.f("tutorialcheck", tutorialcheck);
    r.f("ballsUnlocked", ballsUnlocked);
  }
};

// Used as the element type of Services::mCharacterWingData, giving a list of records that each may
// hold a list of their own.
struct Wing {
  static constexpr std::string_view kNrbfClass = "CharacterWingData";
  std::optional<engine::List<int>> mWingData;
  void Reflect(engine::Reflector& r) { r.f("mWingData", mWingData); }
};

// A wide record mixing flags, counters, optional strings, plain lists, an optional list and nested
// records. Reflect names the members in declaration order; keep the two in step when adding one.
struct Services {
  static constexpr std::string_view kNrbfClass = "GameData";
  static constexpr std::string_view kNrbfLibrary = kLibrary;

  bool isRated = false;
  bool mFreeSpinClaimed = false;
  bool isLuckyWheelSpin = false;
  bool mShownFirstTimerPack = false;
  int mSpinClaimedCount = 0;
  int mTotalMissionsCompleted = 0;
  // nullopt and an empty string are different values here; the default is nullopt.
  std::optional<std::string> mNameProfile;
  // Plain lists can be empty but not absent, unlike miniMoregames below.
  engine::List<int> mMissionsData, mMissionsRewards, mMissionsCollectingData, mMissionsTargets,
      mMissionAchievedStatus, mMissionsCollectedTimes, mMissionSkipButtonData,
      mMissionSkipButtonShowData, mMissionsType, PreviousMissionData;
  bool MissionsAlloted = false;
  bool mWordChallengeCompleted = false;
  engine::List<int> mFreeStuffCollectedVideos;
  int mDailyBonusWeek = 0, mDailyBonusCollectedDays = 0, mPlayCount = 0, mAppleCollected = 0,
      mCakeCollected = 0, mCarrotCollected = 0, mCandyCollected = 0, mMagicStickCollected = 0,
      mConeCollected = 0;
  bool FirstPlay = false;
  engine::List<int> mChallengesStatus, mChallengesCollectingData, mChallengesTargetData,
      mChallengesCollectedTimes, mChallengesRewards;
  engine::List<Wing> mCharacterWingData;
  engine::List<int> mWingCurrent;
  int mUIIntroStep = 0;
  bool mUIIntroCompleted = false, mSpinWheelUnlocked = false;
  int mSpinUsedCount = 0, mSeasonTokensCollected = 0, mSeasonTokensLevelAchieved = 0,
      mSeasonTokensRewardClaimed = 0, mSeasonsCompleted = 0;
  bool mSetSeasonClaimedData = false;
  std::optional<std::string> mDateSeasonEnds;
  int mPowerCollected = 0, mSantaGiftsCollected = 0, mSantaGiftsType = 0;
  bool mSantaGiftsCompleted = false, mMiniGamesUnlocked = false;
  int mMiniGamesCompleted = 0, mPlayCountMiniGames = 0, mGameOpenedCount = 0;
  std::optional<engine::List<std::string>> miniMoregames;
  int miniMoregamesVersion = 0;

  // clang-format off
  void Reflect(engine::Reflector& r) {
// F(isRated) becomes r.f("isRated", isRated), so here the member's own name is what the Reflector
// gets: renaming a member renames the field. The #undef keeps the one-letter macro out of files
// that include this header.
#define F(x) r.f(#x, x)
    F(isRated); F(mFreeSpinClaimed); F(isLuckyWheelSpin); F(mShownFirstTimerPack);
    F(mSpinClaimedCount); F(mTotalMissionsCompleted); F(mNameProfile); F(mMissionsData);
    F(mMissionsRewards); F(mMissionsCollectingData); F(mMissionsTargets);
    F(mMissionAchievedStatus); F(mMissionsCollectedTimes); F(mMissionSkipButtonData);
    F(mMissionSkipButtonShowData); F(mMissionsType); F(PreviousMissionData); F(MissionsAlloted);
    F(mWordChallengeCompleted); F(mFreeStuffCollectedVideos); F(mDailyBonusWeek);
    F(mDailyBonusCollectedDays); F(mPlayCount); F(mAppleCollected); F(mCakeCollected);
    F(mCarrotCollected); F(mCandyCollected); F(mMagicStickCollected); F(mConeCollected);
    F(FirstPlay); F(mChallengesStatus); F(mChallengesCollectingData); F(mChallengesTargetData);
    F(mChallengesCollectedTimes); F(mChallengesRewards); F(mCharacterWingData); F(mWingCurrent);
    F(mUIIntroStep); F(mUIIntroCompleted); F(mSpinWheelUnlocked); F(mSpinUsedCount);
    F(mSeasonTokensCollected); F(mSeasonTokensLevelAchieved); F(mSeasonTokensRewardClaimed);
    F(mSeasonsCompleted); F(mSetSeasonClaimedData); F(mDateSeasonEnds); F(mPowerCollected);
    F(mSantaGiftsCollected); F(mSantaGiftsType); F(mSantaGiftsCompleted); F(mMiniGamesUnlocked);
    F(mMiniGamesCompleted); F(mPlayCountMiniGames); F(mGameOpenedCount); F(miniMoregames);
    F(miniMoregamesVersion);
#undef F
  }
  // clang-format on
};

}  // namespace storetest
