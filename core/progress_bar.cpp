/*
 * Each frame the progress of the load in AsyncOperationObj is turned into a fill amount and a
 * percentage caption; while no operation is set, Update leaves both untouched.
 */
#include "core/progress_bar.h"

#include <cmath>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

ProgressBar* ProgressBar::Instance() {
  // Every scene load destroys the previous scene's bar; the reference then reads empty.
  if (!_instance) _instance = engine::FindFirstOfType<ProgressBar>();
  return _instance.get();
}

// The bar runs ahead of the load and is full from about 0.87: progress 0.5 gives 0.575, which the
// caption cuts to 57%, and 0.9 gives 1.035, clamped to 1.
float ProgressBar::FillFor(float progress) { return engine::math::Clamp01(progress * 1.15f); }

void ProgressBar::Awake() {
  if (!ProgressBarImage) {
    engine::Log::Error(engine::Describe(this) + ": ProgressBarImage is empty");
    return;
  }
  defaultProgressBarPos = ProgressBarImage->transform().localPosition();
  distanceProgressbar = std::fabs(defaultProgressBarPos.x);
}

void ProgressBar::Update() {
  if (!AsyncOperationObj) return;
  const float v = FillFor(AsyncOperationObj->progress());
  ProgressBarImage->SetFillAmount(v);
  ProgressStatusText->SetText("Loading " + std::to_string(static_cast<int>(v * 100)) + "%");
}

void ProgressBar::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("ProgressBarImage", ProgressBarImage);
  r.f("ProgressStatusText", ProgressStatusText);
  r.f("defaultProgressBarPos", defaultProgressBarPos);
  r.f("distanceProgressbar", distanceProgressbar);
}

REGISTER_COMPONENT(ProgressBar);
