// The loading bar of a loading page. A loading flow shows its page, starts the asynchronous
// load of the next scene and hands the operation to `ProgressBar::Instance()->AsyncOperationObj`;
// from the next frame the bar and its caption follow the load's progress.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ProgressBar : public engine::Behaviour {
 public:
  // The loading bar of the current scene: the remembered one while it lives, else the active
  // bar of the loaded scenes; nullptr when there is none.
  static ProgressBar* Instance();
  static inline engine::Ref<ProgressBar> _instance;

  std::shared_ptr<engine::AsyncOperation> AsyncOperationObj;  // the load shown; empty at first
  engine::Ref<engine::Image> ProgressBarImage;                // the bar, drawn by fill amount 0..1
  engine::Ref<engine::Text> ProgressStatusText;               // the caption under the bar
  engine::Vector3 defaultProgressBarPos;  // the bar's local position at creation
  float distanceProgressbar = 0;          // the absolute value of its x

  // A load progress shown as the bar's fill: progress x 1.15, clamped to 0..1.
  static float FillFor(float progress);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Update() override;
};
