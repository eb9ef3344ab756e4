/*
 * Turns a row of axes and timing into tween arguments and hands them to the chosen tween function.
 * The lookups raise ScriptError with the field or object name, so a wiring mistake in the scene is
 * reported where it is first used.
 */
#include "menus/tween_rows.h"

#include "core/alpha_script.h"
#include "engine/ui/graphic.h"

namespace menus {

void Play(TweenKind kind, engine::GameObject* target, Axes axes, const Timing& timing) {
  engine::TweenArgs args;
  // Tests whether the axis was given, not its value: {.x = 0} sends x = 0, while an omitted axis
  // is not sent and so stays out of the tween.
  if (axes.x) args.Set("x", *axes.x);
  if (axes.y) args.Set("y", *axes.y);
  if (axes.z) args.Set("z", *axes.z);
  args.Set("time", timing.time);
  args.Set("delay", timing.delay);
  if (timing.local) args.Set("islocal", true);
  if (timing.ease) args.Set("easetype", *timing.ease);
  if (timing.loop) args.Set("looptype", *timing.loop);
  kind(target, args);
}

engine::GameObject* Element(const Group& group, size_t i, const char* field) {
  if (i >= group.size()) {
    throw engine::ScriptError(std::string(field) + " has no element " + std::to_string(i) + " (" +
                              std::to_string(group.size()) + " given)");
  }
  engine::GameObject* g = group[i].get();
  if (!g) throw engine::ScriptError(std::string(field) + "[" + std::to_string(i) + "] is empty");
  return g;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool on) {
  object.deref().SetActive(on);
}

engine::Image* ImageOn(const engine::Ref<engine::GameObject>& object) {
  auto* image = object.deref().GetComponent<engine::Image>();
  if (!image) throw engine::ScriptError(object->name() + " has no image");
  return image;
}

void SetCatchesTouches(const engine::Ref<engine::GameObject>& backdrop, bool on) {
  ImageOn(backdrop)->SetRaycastTarget(on);
}

void FadeBackdrop(const engine::Ref<engine::GameObject>& backdrop, float alpha,
                  bool deactivateAtEnd) {
  auto* fade = backdrop.deref().GetComponent<AlphaScript>();
  if (!fade) throw engine::ScriptError(backdrop->name() + " has no AlphaScript to fade");
  // AlphFade takes no arguments, so the target and the end behaviour must be set on the component
  // before it is called.
  fade->AlphaValue = alpha;
  fade->IsNeedImageFalse = deactivateAtEnd;
  fade->AlphFade();
}

}  // namespace menus
