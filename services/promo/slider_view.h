// The more-games carousel: one item per recorded promoted game that is not installed, each with
// its banner, in a row that glides sideways to the item shown. A swipe (or the arrows) moves one
// item back or on, wrapping round at the ends; dots mark the item shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

class SliderView_Item_pelmora;

class SliderView_Pelmora : public engine::Behaviour {
 public:
  static inline engine::Ref<SliderView_Pelmora> Instance;  // set at creation

  // ---- scene values ----
  engine::Ref<engine::RectTransform> Content;     // the row of items
  engine::Ref<engine::GameObject> ItemPrefab;     // one item: an image with SliderView_Item_pelmora
  engine::Ref<engine::RectTransform> ScrollView;  // the viewport
  engine::Ref<engine::Canvas> CanvasScaler;       // its reference width is one item's width
  engine::Ref<engine::Sprite> CheckedImage;       // the dot of the item shown
  engine::Ref<engine::Sprite> UnCheckedImage;     // the other dots

  // ---- state ----
  int childCount = 3;  // items made
  bool isDragging = false;
  std::vector<engine::Ref<engine::Transform>> items;  // in order
  int ShowingItem = 0;
  engine::Vector3 delta;  // last held frame's pointer movement; after release, x is the speed
  engine::Vector3 lastPos, firstPos;
  int PreviousItem = -1;  // the item whose dot was last marked

  // "Left": the previous item; "Right": the next one; anything else: nothing.
  void Arrow(std::string arrowType);
  // Puts the row so that `target` (an item) lies half a screen left of the row's origin.
  void SnapTo(engine::GameObject* target);
  void Previous();
  void Next();
  // The position in `items` of the item showing `packageId`; -1 when none does.
  int ItemOf(const std::string& packageId) const;
  // Glides to the item of `packageId` (once the items are made, if they are not yet).
  void ShowPackage(const std::string& packageId);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;

 private:
  float ItemWidth() const;
  void FollowPointer();
  void Glide();
  void MarkDots();
  engine::Routine LoadBanner(engine::Ref<SliderView_Item_pelmora> item, int fileIndex);

  bool built_ = false;         // the items are made
  std::string wantedPackage_;  // asked for before they were
};

class SliderView_Item_pelmora : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> MainView;  // the carousel's viewport, set at creation
  std::string packageId;                        // the game this item shows, set at creation
  std::shared_ptr<engine::Texture2D> banner;    // its banner, once read

  // Opens the store page of this item's game.
  void DownloadNow();

  void Reflect(engine::Reflector& r) override;
};
