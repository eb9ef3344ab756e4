/*
 * Ties the configuration's fields to their names and repairs values the ad code could not use.
 * Each Reflect lists a struct's fields for the reflector, and BaseData and CommonData gather the
 * smaller structs as members. Validate works on a BaseData whose fields are already filled, since
 * it changes them in place and logs what it found.
 */
#include "services/config/base_data.h"

#include "engine/core/log.h"

void Share::Reflect(engine::Reflector& r) {
  r.f("FacebookShare", FacebookShare);
  r.f("WhatsAppShare", WhatsAppShare);
  r.f("TwitterShare", TwitterShare);
}

void RatePopUp::Reflect(engine::Reflector& r) {
  r.f("isEnabled", isEnabled);
  r.f("levelNumbers", levelNumbers);
  r.f("message", message);
  r.f("Coins", Coins);
  r.f("isNotNowButton", isNotNowButton);
}

void SharePopUp::Reflect(engine::Reflector& r) {
  r.f("levelNumbers", levelNumbers);
  r.f("message", message);
  r.f("Coins", Coins);
}

void AdsDelay::Reflect(engine::Reflector& r) {
  r.f("AdToAdDelay", AdToAdDelay);
  r.f("LevelCompletedDelay", LevelCompletedDelay);
  r.f("LevelFailedDelay", LevelFailedDelay);
}

void Version::Reflect(engine::Reflector& r) {
  r.f("armv7", armv7);
  r.f("x86", x86);
}

void ExitGame::Reflect(engine::Reflector& r) {
  r.f("gameLink", gameLink);
  r.f("gamePackage", gamePackage);
}

// The ad types and lists reflected here are plain numbers in the configuration, so they can hold
// values outside their enums until Validate has run.
void BaseData::Reflect(engine::Reflector& r) {
  r.f("InterstitialAdsShowingType", InterstitialAdsShowingType);
  r.f("RewardedAdsShowingType", RewardedAdsShowingType);
  r.f("BackupRotationalInterstitialAdsCount", BackupRotationalInterstitialAdsCount);
  r.f("BackupRotationalRewardedAdsCount", BackupRotationalRewardedAdsCount);
  r.f("MenuAds", MenuAds);
  r.f("VideoAds", VideoAds);
  r.f("RewardVideoAds", RewardVideoAds);
  r.f("InterstitialAds", InterstitialAds);
  // Inside BaseData this name means the member, which hides the struct of the same name; the same
  // goes for RatePopUp, SharePopUp, AdsDelay and ExitGame below.
  r.f("Share", Share);
  r.f("RatePopUp", RatePopUp);
  r.f("SharePopUp", SharePopUp);
  r.f("AdsDelay", AdsDelay);
  r.f("isBannerAdAvailable", isBannerAdAvailable);
  r.f("isMiniBannerAdAvailable", isMiniBannerAdAvailable);
  r.f("isAdaptiveBannerAdAvailable", isAdaptiveBannerAdAvailable);
  r.f("version", version);
  r.f("isalterAds", isalterAds);
  r.f("ExitGame", ExitGame);
  r.f("exitPageAdType", exitPageAdType);
}

namespace {

// Leaves 0 to 2 as they are and replaces anything else in place: a configured 3 is logged and
// becomes ROTATIONAL. The number is copied first so that the log shows the configured value.
void ValidateType(ADSHOWINGTYPE& t, const char* field, const std::string& source) {
  int v = static_cast<int>(t);
  if (v >= 0 && v < kAdShowingTypeCount) return;
  engine::Log::Error("configuration " + source + ": " + field + " " + std::to_string(v) +
                     " is no showing type; ROTATIONAL is used");
  t = ADSHOWINGTYPE::ROTATIONAL;
}

// Keeps the valid entries in their order, duplicates included, and logs each one dropped: 4, 11, 2
// becomes 4, 2. Later entries move up, so an index into the old list may name another network
// afterwards. A list with no valid entry ends up empty.
void ValidateList(std::vector<ADS>& list, const char* field, const std::string& source) {
  std::vector<ADS> kept;
  for (ADS a : list) {
    int v = static_cast<int>(a);
    if (v >= 0 && v < kAdsCount) {
      kept.push_back(a);
    } else {
      engine::Log::Error("configuration " + source + ": " + field + " holds " +
                         std::to_string(v) + ", no ad network; the entry is left out");
    }
  }
  // The kept entries replace the list only after the loop, because the loop is still reading the
  // old one.
  list = std::move(kept);
}

}  // namespace

// The source text only tells the log lines which configuration was at fault. Types and lists are
// corrected, while exitPageAdType is reported and left unchanged. A second run on the same data
// finds no type or list entry left to correct.
void BaseData::Validate(const std::string& source) {
  ValidateType(InterstitialAdsShowingType, "InterstitialAdsShowingType", source);
  ValidateType(RewardedAdsShowingType, "RewardedAdsShowingType", source);
  ValidateList(MenuAds, "MenuAds", source);
  ValidateList(VideoAds, "VideoAds", source);
  ValidateList(RewardVideoAds, "RewardVideoAds", source);
  ValidateList(InterstitialAds, "InterstitialAds", source);
  // Another value is kept: the back key then does nothing with no page open.
  if (exitPageAdType < 0 || exitPageAdType > 2) {
    engine::Log::Warning("configuration " + source + ": exitPageAdType " +
                         std::to_string(exitPageAdType) +
                         " is none of 0 (exit dialog), 1 (exit web view), 2 (exit page); the "
                         "back key does nothing when no page is open");
  }
}

void Pelmora::Reflect(engine::Reflector& r) {
  r.f("Landscape_Link", Landscape_Link);
  r.f("Portrait_Link", Portrait_Link);
  r.f("PackageName", PackageName);
}

void MenuAd::Reflect(engine::Reflector& r) {
  r.f("excludeMenuAds", excludeMenuAds);
  r.f("PelmoraAd", PelmoraAd);
}

void ExitPage::Reflect(engine::Reflector& r) {
  r.f("Landscape_Link", Landscape_Link);
  r.f("Portrait_Link", Portrait_Link);
}

void MiniMoreGames::Reflect(engine::Reflector& r) {
  r.f("isEnabled", isEnabled);
  r.f("folderLocation", folderLocation);
  r.f("miniGamesPkg", miniGamesPkg);
  r.f("version", version);
}

void GifAd::Reflect(engine::Reflector& r) {
  r.f("gameGifLink", gameGifLink);
  r.f("gamePackage", gamePackage);
  r.f("gameName", gameName);
}

// As in BaseData, MenuAd, ExitPage, MiniMoreGames and GifAd are members here that hide the structs
// of the same names.
void CommonData::Reflect(engine::Reflector& r) {
  r.f("MenuAd", MenuAd);
  r.f("ExitPage", ExitPage);
  r.f("MoreGames", MoreGames);
  r.f("MiniMoreGames", MiniMoreGames);
  r.f("GifAd", GifAd);
}
