// Named texts of the services layer: preference keys, file names and the services save's path.
#pragma once

#include <string>

struct GameConstants_Pelmora {
  // Persistent data folder + "/GameData.dat": the services save.
  static std::string LocalGameDataPath();

  static constexpr const char* MENUAD_DOWNLOADED = "last_download_time";
  static constexpr const char* GifAD_DOWNLOADED = "gif_last_download_time";
  static constexpr const char* INSTALLCOUNT_INCREASE = "CountIncreasedOnInstall";
  static constexpr const char* PelmoraAd = "pelmora_ad";
  static constexpr const char* PelmoraGifAd = "pelmora_gif_ad";
  static constexpr const char* PreviousAdPkg = "previous_pkg";
  static constexpr const char* PreviousGifAdPkg = "previous_gif_pkg";
  static constexpr const char* NOTIFICATION_IDS = "NotificationIds";
  static constexpr const char* LANGUAGE_INDEX = "LanguageIndex";
  static constexpr const char* RATED = "RATED";

  // The time service's address (its path is "/time.php"). A scene value: the hub declares it
  // as its field "DATE_TIME_URL", so the start scene (or a scenario) sets it.
  static inline std::string DATE_TIME_URL;
};

// Preference keys and social app package ids of the services kit that this game does not read.
struct GameConstants {
  // The persistent data folder.
  static std::string PERSISTENT_PATH();

  static constexpr const char* LOGIN_TYPE = "login_page_authetication_type";
  static constexpr const char* PLAYER_NAME = "player_name";
  static constexpr const char* FACEBOOK_PACKAGE = "com.facebook.katana";
  static constexpr const char* TWITTER_PACKAGE = "com.twitter.android";
  static constexpr const char* WHATSAPP_PACKAGE = "com.whatsapp";
  static constexpr const char* INSTAGRAM_PACKAGE = "com.instagram.android";
};
