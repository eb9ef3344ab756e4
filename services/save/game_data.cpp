/*
 * Converts the save record's dates between two tick counts and lists its fields for the reflector.
 * The two conversions are exact inverses, so a date survives saving and loading unchanged.
 */
#include "services/save/game_data.h"

namespace {
// File times count from 1601-01-01, the platform's date-time from 0001-01-01.
constexpr int64_t kFileTimeZeroTicks = 504911232000000000;
}  // namespace

// The offset is 584,388 days of 864,000,000,000 ticks. A date at the start of 1601 becomes 0, and
// an earlier one becomes negative.
GameData::JsonDateTime GameData::JsonDateTime::From(const DateTime& t) {
  return {t.ticks - kFileTimeZeroTicks};
}

DateTime GameData::JsonDateTime::ToDateTime() const { return DateTime{value + kFileTimeZeroTicks}; }

// clang-format off
void GameData::Reflect(engine::Reflector& r) {
// The macro uses the member's own name as its reflected name, so renaming a member also changes
// the name its value is stored and looked up under. A new field takes part only once it is listed
// here.
#define F(x) r.f(#x, x)
  F(isRated); F(mFreeSpinClaimed); F(isLuckyWheelSpin); F(mShownFirstTimerPack);
  F(mSpinClaimedCount); F(mTotalMissionsCompleted); F(mNameProfile); F(mMissionsData);
  F(mMissionsRewards); F(mMissionsCollectingData); F(mMissionsTargets); F(mMissionAchievedStatus);
  F(mMissionsCollectedTimes); F(mMissionSkipButtonData); F(mMissionSkipButtonShowData);
  F(mMissionsType); F(PreviousMissionData); F(MissionsAlloted); F(mWordChallengeCompleted);
  F(mFreeStuffCollectedVideos); F(mDailyBonusWeek); F(mDailyBonusCollectedDays); F(mPlayCount);
  F(mAppleCollected); F(mCakeCollected); F(mCarrotCollected); F(mCandyCollected);
  F(mMagicStickCollected); F(mConeCollected); F(FirstPlay); F(mChallengesStatus);
  F(mChallengesCollectingData); F(mChallengesTargetData); F(mChallengesCollectedTimes);
  F(mChallengesRewards); F(mCharacterWingData); F(mWingCurrent); F(mUIIntroStep);
  F(mUIIntroCompleted); F(mSpinWheelUnlocked); F(mSpinUsedCount); F(mSeasonTokensCollected);
  F(mSeasonTokensLevelAchieved); F(mSeasonTokensRewardClaimed); F(mSeasonsCompleted);
  F(mSetSeasonClaimedData); F(mDateSeasonEnds); F(mPowerCollected); F(mSantaGiftsCollected);
  F(mSantaGiftsType); F(mSantaGiftsCompleted); F(mMiniGamesUnlocked); F(mMiniGamesCompleted);
  F(mPlayCountMiniGames); F(mGameOpenedCount); F(miniMoregames); F(miniMoregamesVersion);
#undef F
}
// clang-format on
