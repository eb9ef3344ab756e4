/*
 * Builds the carousel from the recorded list and moves it by drag, arrow or request. Start makes
 * one item per game that is not installed and starts loading its banner; after that ShowingItem is
 * the single statement of where the carousel should be. Drags, Arrow and ShowPackage only change
 * that index, and Update then slides Content towards it and redraws the dots when it differs from
 * PreviousItem. The x part of `delta` serves twice: as the pointer's movement during a drag and as
 * the glide's step per frame afterwards.
 */
#include "services/promo/slider_view.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/input/input.h"
#include "engine/net/web_request.h"
#include "engine/physics/collider2d.h"
#include "engine/render/screen.h"
#include "engine/ui/graphic.h"
#include "services/bridge/store_link.h"
#include "services/promo/mini_games_download.h"
#include "services/promo/promo_common.h"
#include "services/promo/slider_menu_ad_handler.h"
#include "services/save/game_data_handler.h"

REGISTER_COMPONENT(SliderView_Pelmora);
REGISTER_COMPONENT(SliderView_Item_pelmora);

namespace Log = engine::Log;
using engine::Vector2;
using engine::Vector3;

namespace {

// A number as the debug log writes it: whole numbers without a fraction.
std::string Number(float v) {
  char buf[32];
  // 12 is written as "12" and 0.5 as "0.5"; from 1e9 upwards %g takes over and shortens the
  // number.
  if (v == std::floor(v) && std::fabs(v) < 1e9f) {
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
  } else {
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  }
  return buf;
}

}  // namespace

void SliderView_Pelmora::Reflect(engine::Reflector& r) {
  r.f("Content", Content);
  r.f("childCount", childCount);
  r.f("ItemPrefab", ItemPrefab);
  r.f("ScrollView", ScrollView);
  r.f("isDragging", isDragging);
  r.f("items", items);
  r.f("ShowingItem", ShowingItem);
  r.f("CanvasScaler", CanvasScaler);
  r.f("delta", delta);
  r.f("lastPos", lastPos);
  r.f("firstPos", firstPos);
  r.f("CheckedImage", CheckedImage);
  r.f("UnCheckedImage", UnCheckedImage);
  r.f("PreviousItem", PreviousItem);
  r.m("Arrow", &SliderView_Pelmora::Arrow);
  r.m("SnapTo", &SliderView_Pelmora::SnapTo);
}

void SliderView_Pelmora::Awake() { Instance.Reset(this); }

// Gives the glide its step for the time before any drag has set one; with a step of 0 the row
// would not move.
void SliderView_Pelmora::OnEnable() { delta.x = 100; }

// One item is as wide as the canvas's reference resolution, so the spacing is in canvas units and
// not in screen pixels. Without a scaler the width is 0 and the items lie on top of each other.
float SliderView_Pelmora::ItemWidth() const {
  return CanvasScaler ? CanvasScaler->referenceResolution().x : 0.0f;
}

void SliderView_Pelmora::Start() {
  const GameDataHandler* save = GameDataHandler::Instance.get();
  const auto* list = save && save->GameData && save->GameData->miniMoregames
                         ? &*save->GameData->miniMoregames
                         : nullptr;
  const SliderMenuAdHandler* opener = SliderMenuAdHandler::Instance.get();
  const int games = list ? list->size() : 0;
  for (int i = 0; i < games; ++i) {
    const std::string& package = (*list)[i];
    if (promo::IsInstalled(package)) continue;
    if (!ItemPrefab || !Content) {
      Log::Error("more games: the carousel has no item template or row; no items made");
      // Leaves the loop but not the method: the lines after it must still run, or built_ would
      // stay false and ShowPackage would only store its requests.
      break;
    }
    engine::GameObject* clone = engine::Instantiate(ItemPrefab.get());
    auto* item = clone->GetComponent<SliderView_Item_pelmora>();
    if (item) {
      item->MainView = ScrollView;
      item->packageId = package;
    }
    clone->AddComponent<engine::BoxCollider2D>()->SetIsTrigger(true);
    clone->transform().SetParent(&Content->transform(), false);
    clone->transform().SetLocalScale(Vector3::One());
    // `place` counts the items made and `i` the recorded games. With four games and game 1
    // installed, places 0, 1 and 2 hold games 0, 2 and 3; position and dot follow `place`, while
    // the banner file follows `i`.
    const int place = static_cast<int>(items.size());
    // The row lays its items out side by side, one item width apart.
    if (auto* rect = clone->GetComponent<engine::RectTransform>()) {
      rect->SetAnchoredPosition(Vector2(ItemWidth() * static_cast<float>(place), 0));
    }
    items.emplace_back(&clone->transform());
    if (opener && place < static_cast<int>(opener->Dots.size())) {
      if (engine::Image* dot = opener->Dots[static_cast<size_t>(place)].get()) {
        dot->gameObject().SetActive(true);
      }
    } else {
      Log::Warning("more games: no dot for carousel item " + std::to_string(place));
    }
    // Not awaited, so the banners load side by side and the items exist before their pictures do.
    if (item) StartRoutine(LoadBanner(item, i));
  }
  childCount = static_cast<int>(items.size());
  // Three items of width 1080 make a row 3240 wide.
  if (Content) Content->SetSizeDelta(Vector2(ItemWidth() * static_cast<float>(childCount), 0));
  // Has to come before the ShowPackage call below, which would otherwise just store the package
  // again.
  built_ = true;
  if (!wantedPackage_.empty()) ShowPackage(std::exchange(wantedPackage_, {}));
}

engine::Routine SliderView_Pelmora::LoadBanner(engine::Ref<SliderView_Item_pelmora> item,
                                               int fileIndex) {
  auto request = engine::net::GetTexture(
      promo::PersistentFileUrl(DownloadMiniGamesTask::BannerFile(fileIndex)),
      promo::ImageRequestOptions());
  co_await request;
  // The Ref is resolved only after the wait, since the item may have been destroyed while its
  // banner was loading.
  SliderView_Item_pelmora* target = item.get();
  std::shared_ptr<engine::Texture2D> texture = request->texture();
  if (!target) co_return;
  if (!texture) {
    Log::Warning("more games: banner " + std::to_string(fileIndex) +
                 " not read: " + request->error());
    co_return;
  }
  engine::Image* image = target->gameObject().GetComponent<engine::Image>();
  if (!image) co_return;
  // The item owns the texture, because the sprite below is made from a raw pointer to it.
  target->banner = texture;
  const int w = texture->width(), h = texture->height();
  image->SetSprite(engine::Sprite::Create(texture.get(), engine::Rect(0, 0, w, h),
                                          Vector2(w / 2, h / 2)));
}

void SliderView_Pelmora::Update() {
  // The order matters: a release handled here clears isDragging, so the glide begins in the same
  // frame, and the dots are compared last, when ShowingItem is settled for this frame.
  FollowPointer();
  if (!isDragging) Glide();
  if (ShowingItem != PreviousItem) MarkDots();
}

void SliderView_Pelmora::FollowPointer() {
  const Vector3 pointer = engine::Input::mousePosition();
  if (engine::Input::GetMouseButtonDown(0)) {
    // Both positions start at the press, so the first movement is measured from there and not from
    // where the last drag ended.
    lastPos = firstPos = pointer;
    isDragging = true;
  } else if (engine::Input::GetMouseButton(0)) {
    delta = pointer - lastPos;
    Log::Info("delta X : " + Number(delta.x));
    Log::Info("delta Y : " + Number(delta.y));
    lastPos = pointer;
  } else if (engine::Input::GetMouseButtonUp(0)) {
    // The release frame takes no new measurement; the sign of the last one decides. Movement to
    // the right brings in the item on the left, so it means Previous.
    if (delta.x > 0) {
      Previous();
    } else if (delta.x < 0) {
      Next();
    } else {
      // No movement in the last frame: the whole drag decides, past a quarter of the screen.
      const float d = pointer.x - firstPos.x;
      // On a screen 1080 wide the limit is 270: a drag of 300 to the right that ends at rest goes
      // to the previous item, one of 200 stays on the same item.
      const float quarter = static_cast<float>(engine::Screen::width() / 4);
      if (d > 0 && d > quarter) {
        Previous();
      } else if (d < 0 && -d > quarter) {
        Next();
      }
      delta.x = 50;
    }
    // Turns the swipe's speed into a usable glide step: 12 becomes 50, 64 stays, and -240 becomes
    // 100. Losing the sign does no harm, because Glide takes the absolute value and finds its
    // direction from the target.
    if (std::fabs(delta.x) < 30) {
      delta.x = 50;
    } else if (std::fabs(delta.x) > 100) {
      delta.x = 100;
    }
    isDragging = false;
  }
}

void SliderView_Pelmora::Glide() {
  if (!Content) return;
  // The row moves left to show later items: item 2 at width 1080 puts Content at -2160.
  const float target = -(ItemWidth() * static_cast<float>(ShowingItem));
  const float x = Content->anchoredPosition().x;
  const float s = std::fabs(delta.x);
  // The last step lands exactly on the target. From -1000 towards -1080 with step 64 the row goes
  // to -1064 and then, with 16 left, to -1080; without this case it would swing back and forth
  // around the target.
  if (std::fabs(target - x) <= s) {
    Content->SetAnchoredPosition(Vector2(target, 0));
  } else {
    Content->SetAnchoredPosition(Vector2(target >= x ? x + s : x - s, 0));
  }
}

void SliderView_Pelmora::MarkDots() {
  // Noted before the opener is looked up, so without an opener the work is not tried again on each
  // frame.
  PreviousItem = ShowingItem;
  const SliderMenuAdHandler* opener = SliderMenuAdHandler::Instance.get();
  if (!opener) return;
  for (size_t k = 0; k < opener->Dots.size(); ++k) {
    engine::Image* dot = opener->Dots[k].get();
    if (!dot) continue;
    // Dot k stands for item k; dots beyond the last item get the unchecked sprite too, but Start
    // switched on only those that have an item.
    dot->SetSprite(static_cast<int>(k) == ShowingItem ? CheckedImage.get() : UnCheckedImage.get());
  }
}

void SliderView_Pelmora::Previous() {
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  // Wraps at the start and pulls a stray index back into range: with four items 0 goes to 3, 3
  // goes to 2, and 7 goes to 3. An empty carousel returns above, as n - 1 would give -1.
  ShowingItem = ShowingItem <= 0 || ShowingItem > n - 1 ? n - 1 : ShowingItem - 1;
}

void SliderView_Pelmora::Next() {
  const int n = static_cast<int>(items.size());
  if (n == 0) return;
  // The mirror case: with four items 1 goes to 2, and 3 or a negative index goes to 0.
  ShowingItem = ShowingItem >= n - 1 || ShowingItem < 0 ? 0 : ShowingItem + 1;
}

// Changes only the index, so the glide runs at whatever step `delta` last held. A text other than
// "Left" or "Right" does nothing.
void SliderView_Pelmora::Arrow(std::string arrowType) {
  if (arrowType == "Left") {
    Previous();
  } else if (arrowType == "Right") {
    Next();
  }
}

void SliderView_Pelmora::SnapTo(engine::GameObject* target) {
  // Nothing lays the UI out later in the frame here, so the positions are current already.
  if (!target || !Content || !ScrollView) return;
  // Both positions are converted into the scroll view's own space, so that their difference does
  // not depend on where the canvas stands or how it is scaled.
  const engine::Transform& view = ScrollView->transform();
  const float content = view.InverseTransformPoint(Content->transform().position()).x;
  const float item = view.InverseTransformPoint(target->transform().position()).x;
  const float half = static_cast<float>(engine::Screen::width() / 2);
  // With the row at 0, the target at 2160 and a screen 1080 wide, the row goes to 0 - 2160 - 540 =
  // -2700.
  Content->SetAnchoredPosition(Vector2(content - item - half, 0));
}

int SliderView_Pelmora::ItemOf(const std::string& packageId) const {
  for (size_t k = 0; k < items.size(); ++k) {
    engine::Transform* t = items[k].get();
    // An item that was destroyed, or a template without the item component, is passed over, but
    // its place still counts, so the result stays a valid ShowingItem.
    auto* item = t ? t->gameObject().GetComponent<SliderView_Item_pelmora>() : nullptr;
    if (item && item->packageId == packageId) return static_cast<int>(k);
  }
  return -1;
}

void SliderView_Pelmora::ShowPackage(const std::string& packageId) {
  if (!built_) {
    // Before Start there are no items to search. The request waits here until Start has built
    // them, and a later request replaces an earlier one.
    wantedPackage_ = packageId;
    return;
  }
  const int item = ItemOf(packageId);
  // A package without an item, for example a game that was already installed when the row was
  // built, leaves the carousel where it is.
  if (item >= 0) ShowingItem = item;
}

// ---- one item ----

void SliderView_Item_pelmora::Reflect(engine::Reflector& r) {
  r.f("MainView", MainView);
  r.f("packageId", packageId);
  r.m("DownloadNow", &SliderView_Item_pelmora::DownloadNow);
}

void SliderView_Item_pelmora::DownloadNow() {
  // packageId is filled in by SliderView_Pelmora::Start; an item placed in some other way may not
  // have one, and there is then no store page to open.
  if (packageId.empty()) {
    Log::Warning("more games: this carousel item shows no game");
    return;
  }
  store_link::OpenDetails(packageId, "more games");
}
