/*
 * Chooses which promoted game the icon shows and opens and closes the carousel page.
 * ShowMenuAdIcon fills `pkgs` from the list that ShownList allows, and LoadIcon draws one entry at
 * random and reads its icon from the downloaded files. A tap hands that entry's package to
 * SliderView_Pelmora and registers OnSliderAdClose as the back-key action; closing draws a new
 * icon. Positions in `pkgs` and in the recorded list differ, so games are passed on by package id.
 */
#include "services/promo/slider_menu_ad_handler.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/net/web_request.h"
#include "engine/render/sprite.h"
#include "services/bridge/stack_manager.h"
#include "services/hub/plugin_manager.h"
#include "services/promo/mini_games_download.h"
#include "services/promo/promo_common.h"
#include "services/promo/slider_view.h"
#include "services/save/game_data_handler.h"

REGISTER_COMPONENT(SliderMenuAdHandler);

namespace Log = engine::Log;

namespace {

// Points into the save without a copy. The next recorded download replaces the contents, so use
// the result at once and fetch it again after a wait.
const engine::List<std::string>* RecordedList() {
  GameDataHandler* save = GameDataHandler::Instance.get();
  if (!save || !save->GameData || !save->GameData->miniMoregames) return nullptr;
  return &*save->GameData->miniMoregames;
}

// The position found here is also the number in the game's file names.
int IndexIn(const engine::List<std::string>& list, const std::string& package) {
  for (int i = 0; i < list.size(); ++i)
    if (list[i] == package) return i;
  return -1;
}

}  // namespace

void SliderMenuAdHandler::Reflect(engine::Reflector& r) {
  r.f("SliderMenuAd", SliderMenuAd);
  r.f("SliderMenuAdIcon", SliderMenuAdIcon);
  r.f("iconIndex", iconIndex);
  r.f("pkgs", pkgs);
  r.f("Dots", Dots);
  r.m("ShowMenuAdIcon", &SliderMenuAdHandler::ShowMenuAdIcon);
  r.m("LoadIcon", &SliderMenuAdHandler::LoadIcon);
  r.m("ShowMenuAdSlider", &SliderMenuAdHandler::ShowMenuAdSlider);
  r.m("OnIconClick", &SliderMenuAdHandler::OnIconClick);
  r.m("OnSliderAdClose", &SliderMenuAdHandler::OnSliderAdClose);
  r.m("ShowMoreGamesSideOff", &SliderMenuAdHandler::ShowMoreGamesSideOff);
}

void SliderMenuAdHandler::Awake() { Instance.Reset(this); }

const engine::List<std::string>* SliderMenuAdHandler::ShownList() {
  const engine::List<std::string>* list = RecordedList();
  if (!list) return nullptr;
  PluginManager* hub = PluginManager::Instance.get();
  const ::CommonData* common = promo::Common();
  // Online and enabled, the versions must match: with version 3 recorded and 4 configured nothing
  // is shown until a complete download has recorded 4. Offline, disabled or without a
  // configuration, an older list will do.
  if (hub && hub->isInternetAvailable && common && common->MiniMoreGames.isEnabled) {
    GameDataHandler* save = GameDataHandler::Instance.get();
    return save->GameData->miniMoregamesVersion == common->MiniMoreGames.version ? list : nullptr;
  }
  return list->empty() ? nullptr : list;
}

void SliderMenuAdHandler::ShowMenuAdIcon() {
  const engine::List<std::string>* list = ShownList();
  if (!list) return;
  for (int i = 0; i < list->size(); ++i) {
    const std::string& package = (*list)[i];
    // `pkgs` is kept between calls, so a repeated call would otherwise add each game again and
    // make it more likely to be drawn.
    if (std::find(pkgs.begin(), pkgs.end(), package) != pkgs.end()) continue;
    if (!promo::IsInstalled(package)) pkgs.push_back(package);
  }
  StartRoutine(LoadIcon());
}

engine::Routine SliderMenuAdHandler::LoadIcon() {
  if (pkgs.empty()) co_return;
  // The upper bound has to be exclusive, since size() itself is not a position in `pkgs`.
  iconIndex = engine::Random::Range(0, static_cast<int>(pkgs.size()));
  // A copy, because `pkgs` may grow during the wait below and move its strings.
  const std::string package = pkgs[static_cast<size_t>(iconIndex)];
  const engine::List<std::string>* list = RecordedList();
  // Files are numbered by place in the recorded list. With A, B and C recorded and A installed, C
  // is entry 1 of `pkgs` but its icon is file 2.
  const int fileIndex = list ? IndexIn(*list, package) : -1;
  if (fileIndex < 0) {
    Log::Warning("more games: " + package + " is not in the recorded list; no icon shown");
    co_return;
  }
  auto request = engine::net::GetTexture(
      promo::PersistentFileUrl(DownloadMiniGamesTask::IconFile(fileIndex)),
      promo::ImageRequestOptions());
  co_await request;
  std::shared_ptr<engine::Texture2D> texture = request->texture();
  if (!texture) {
    Log::Warning("more games: icon of " + package + " not read: " + request->error());
    co_return;
  }
  // Looked up only after the wait, because the icon object may have gone while the file was being
  // read.
  engine::GameObject* icon = SliderMenuAdIcon.get();
  engine::Image* image = icon ? icon->GetComponent<engine::Image>() : nullptr;
  if (!image) {
    Log::Error("more games: the icon object has no image widget");
    co_return;
  }
  // The sprite is made from a raw pointer, so this member keeps the texture alive for as long as
  // the icon shows it.
  iconTexture_ = texture;
  const int w = texture->width(), h = texture->height();
  image->SetSprite(engine::Sprite::Create(texture.get(), engine::Rect(0, 0, w, h),
                                          engine::Vector2(w / 2, h / 2)));
  icon->SetActive(true);
}

void SliderMenuAdHandler::ShowMenuAdSlider() {
  if (ShownList() && SliderMenuAd) SliderMenuAd->SetActive(true);
}

void SliderMenuAdHandler::OnIconClick() {
  // The page is switched on before the view is looked up, because the view sets its Instance only
  // in its Awake.
  if (SliderMenuAd) SliderMenuAd->SetActive(true);
  if (SliderView_Pelmora* view = SliderView_Pelmora::Instance.get()) {
    // The view glides only while no drag is on, and the tap on the icon may itself have been taken
    // as the start of one.
    view->isDragging = false;
    // The carousel glides to the item of the icon's game (items skip installed games, so their
    // positions are not those of `pkgs`).
    if (iconIndex >= 0 && iconIndex < static_cast<int>(pkgs.size())) {
      view->ShowPackage(pkgs[static_cast<size_t>(iconIndex)]);
    }
  }
  if (StackManager::Current()) {
    StackManager::PushPage(*this, backAction_, [this] { OnSliderAdClose(); });
  }
}

void SliderMenuAdHandler::OnSliderAdClose() {
  // Only this page's own back-key action is removed, never another page's.
  StackManager* stack = StackManager::Current();
  // Another page may have been opened on top in the meantime; then the stack is left as it is and
  // only the carousel is hidden.
  if (stack && backAction_ && stack->IsTop(backAction_.get())) stack->Pop();
  if (SliderMenuAd) SliderMenuAd->SetActive(false);
  StartRoutine(LoadIcon());
}

void SliderMenuAdHandler::ShowMoreGamesSideOff() {
  if (SliderMenuAdIcon) SliderMenuAdIcon->SetActive(false);
}
