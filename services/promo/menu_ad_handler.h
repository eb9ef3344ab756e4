// The menu-ad scene "BaseScene" (build index 1) between start-up and the game: it shows one
// full-screen ad, the maker's own image (fetched earlier by the image ad's daily download) or an
// interstitial of the ad network, as the configured list of menu-ad sources says at this scene's
// index, and then goes on to its next scene. Going on also starts the more-games download
// when the configured version differs from the recorded one.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

class MenuAdHandler_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<MenuAdHandler_Pelmora> Instance;  // set at creation
  // This process has started a menu ad; later visits no longer take the first way to one.
  static inline bool isAdLoaded = false;

  static constexpr const char* kSceneName = "BaseScene";
  static constexpr int kBuildIndex = 1;

  // ---- scene values ----
  int PresentAdIndex = 0;  // the entry of the menu-ad list this scene uses
  // The scene after this one; empty: the hub's next scene. Set it when the hub hands over to
  // this scene (its next scene is then this scene itself).
  std::string NextScene;
  engine::Ref<engine::GameObject> MenuAd;  // the panel that shows the image ad
  engine::Ref<engine::Image> menuAd;       // its image widget

  // ---- state ----
  int TotalAdsCount = 0;
  std::shared_ptr<engine::Texture2D> menuAdTexture;  // the image ad, once read

  void LoadMenuAd();
  // Reloads the services save, then goes on.
  void GooglePlayGamesMainThread();
  // Leaves for the menu-ad scene's next scene (the hub's, when it names none or when no menu-ad
  // scene is loaded), first starting the more-games download when it is due.
  // Once per visit of the menu-ad scene; also called from other scenes (the cloud-save step of
  // sign-in).
  static void LoadGameScene();
  // The panel closed (or the player came back from the store): reload, go on, hide the panel.
  void Close();
  void OnAdClick();
  void ShowInterstitial();
  void ShowRewardedVideo();
  void RequestInterstitial();
  void Purchase();
  // Goes on one frame later; the name is not used.
  void Download(std::string assetPackName);
  // The interstitial that this scene showed has closed.
  void OnInterstitialClosed();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  void LoadAd();
  void ShowNetworkAd();
  engine::Routine LoadPelmoraAd();
  // Shows the fetched image on the panel; false when it is missing, its game is installed or it
  // cannot be decoded.
  bool ShowImageAd();
  engine::Routine GoOnNextFrame();
  static void ReloadServicesSave();

  bool leaving_ = false;             // LoadGameScene has run in this visit
  bool interstitialShown_ = false;   // this visit waits for the interstitial to close
};
