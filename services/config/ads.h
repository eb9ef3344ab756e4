// Ad network identifiers and the ways a list of networks is walked. The configuration names the
// networks by number; the hub also uses ADS as the state of a requested ad (NONE, LOADING,
// NEWREQUEST, and IRONSOURCE for an ad loaded and ready to show).
#pragma once

#include "engine/core/reflect.h"

enum class ADS {
  PELMORA = 0,  // the maker's own ads
  ENGINEADS = 1,
  ADMOB = 2,
  VUNGLE = 3,
  IRONSOURCE = 4,
  FACEBOOK = 5,
  APPLOVIN = 6,
  MOPUB = 7,
  NONE = 8,
  LOADING = 9,
  NEWREQUEST = 10,
};
inline constexpr int kAdsCount = 11;

enum class ADSHOWINGTYPE { NORMAL = 0, ROTATIONAL = 1, BACKUP_ROTATIONAL = 2 };
inline constexpr int kAdShowingTypeCount = 3;

ENGINE_ENUM_NAMES(ADS, "PELMORA", "ENGINEADS", "ADMOB", "VUNGLE", "IRONSOURCE", "FACEBOOK",
                  "APPLOVIN", "MOPUB", "NONE", "LOADING", "NEWREQUEST")
ENGINE_ENUM_NAMES(ADSHOWINGTYPE, "NORMAL", "ROTATIONAL", "BACKUP_ROTATIONAL")
