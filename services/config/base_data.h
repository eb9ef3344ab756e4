// The configuration records of the services layer, mapped to JSON by field name (every key is
// the field's name, nested records are objects, lists arrays, enums their numbers; missing keys
// keep the defaults, unknown keys are ignored). `BaseData` is fetched at start-up (remote JSON,
// else the packaged file); `CommonData` is the value the start scene sets.
#pragma once

#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "services/config/ads.h"

// The link text shared to each network (the Instagram share uses FacebookShare too).
struct Share {
  std::string FacebookShare;
  std::string WhatsAppShare;
  std::string TwitterShare;
  void Reflect(engine::Reflector& r);
};

struct RatePopUp {
  bool isEnabled = false;
  std::vector<int> levelNumbers;  // completed levels after which the prompt may show
  std::string message;
  int Coins = 0;
  bool isNotNowButton = false;
  void Reflect(engine::Reflector& r);
};

struct SharePopUp {
  std::vector<int> levelNumbers;
  std::string message;  // text of the native share dialog
  int Coins = 0;
  void Reflect(engine::Reflector& r);
};

// Seconds before the level-end interstitials.
struct AdsDelay {
  float AdToAdDelay = 0;
  float LevelCompletedDelay = 0;
  float LevelFailedDelay = 0;
  void Reflect(engine::Reflector& r);
};

// The current app version per build; `armv7` is compared with the app's version.
struct Version {
  std::string armv7;
  std::string x86;
  void Reflect(engine::Reflector& r);
};

// The game promoted by the exit page.
struct ExitGame {
  std::string gameLink;     // address of the exit page's image
  std::string gamePackage;  // package id the exit page opens
  void Reflect(engine::Reflector& r);
};

struct BaseData {
  ADSHOWINGTYPE InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
  ADSHOWINGTYPE RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
  int BackupRotationalInterstitialAdsCount = 0;
  int BackupRotationalRewardedAdsCount = 0;
  std::vector<ADS> MenuAds;
  std::vector<ADS> VideoAds;
  std::vector<ADS> RewardVideoAds;
  std::vector<ADS> InterstitialAds;
  ::Share Share;
  ::RatePopUp RatePopUp;
  ::SharePopUp SharePopUp;
  ::AdsDelay AdsDelay;
  bool isBannerAdAvailable = false;
  bool isMiniBannerAdAvailable = false;
  bool isAdaptiveBannerAdAvailable = false;
  ::Version version;
  bool isalterAds = false;
  ::ExitGame ExitGame;
  // What the back key does with no page open: 0 native exit dialog, 1 exit web view, 2 the
  // services-to-game bridge's exit page.
  int exitPageAdType = 0;

  void Reflect(engine::Reflector& r);

  // Enum values the text may hold that no member has: a showing type out of range is logged and
  // set to the default (ROTATIONAL); an ad network out of range is logged and dropped from its
  // list; an exitPageAdType other than 0, 1 and 2 is kept with a warning. `source` names the
  // text in the log lines.
  void Validate(const std::string& source);
};

// The maker's own full-screen ad: image links per orientation and the promoted package.
struct Pelmora {
  std::string Landscape_Link;
  std::string Portrait_Link;
  std::string PackageName;
  void Reflect(engine::Reflector& r);
};

struct MenuAd {
  std::vector<std::string> excludeMenuAds;  // apps that never show the menu ad
  Pelmora PelmoraAd;
  void Reflect(engine::Reflector& r);
};

// The exit web page per orientation.
struct ExitPage {
  std::string Landscape_Link;
  std::string Portrait_Link;
  void Reflect(engine::Reflector& r);
};

struct MiniMoreGames {
  bool isEnabled = false;
  std::string folderLocation;             // base address of the promoted games' images
  std::vector<std::string> miniGamesPkg;  // promoted package ids
  int version = 0;
  void Reflect(engine::Reflector& r);
};

// The maker's own video ad.
struct GifAd {
  std::string gameGifLink;
  std::string gamePackage;
  std::string gameName;
  void Reflect(engine::Reflector& r);
};

struct CommonData {
  ::MenuAd MenuAd;
  ::ExitPage ExitPage;
  // A package id when it holds ".", else a publisher name.
  std::string MoreGames;
  ::MiniMoreGames MiniMoreGames;
  ::GifAd GifAd;
  void Reflect(engine::Reflector& r);
};
