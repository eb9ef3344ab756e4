// Screen transitions of the menu scene and the result pages, written as rows: one tween of one
// element, its target axes (only the named ones change), time, delay, local or world space,
// ease and loop. Also the small lookups those rows need: an element of a group, the object of a
// referenced component, and the backdrop fades.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

namespace engine {
class Image;
}

namespace menus {

struct Axes {
  std::optional<float> x = {}, y = {}, z = {};
};

struct Timing {
  float time = 1;
  float delay = 0;  // always passed, also when 0
  bool local = false;
  std::optional<engine::Ease> ease = {};  // none: the facility's default
  std::optional<engine::LoopType> loop = {};
};

inline constexpr bool kLocal = true;
inline constexpr bool kWorld = false;

using TweenKind = void (*)(engine::GameObject*, const engine::TweenArgs&);

// One row: `kind` (engine::Tween::MoveTo, ScaleFrom, ...) on `target`.
void Play(TweenKind kind, engine::GameObject* target, Axes axes, const Timing& timing);

using Group = std::vector<engine::Ref<engine::GameObject>>;

// Element `i` of a scene group; raises ScriptError naming `field` when it is missing or empty.
engine::GameObject* Element(const Group& group, size_t i, const char* field);

// The object of a referenced component; raises ScriptError when the reference is empty.
template <class T>
engine::GameObject* ObjectOf(const engine::Ref<T>& ref) {
  return &ref.deref().gameObject();
}

// Shows or hides the object of a reference; an empty reference raises ScriptError.
void SetShown(const engine::Ref<engine::GameObject>& object, bool on);
template <class T>
void SetShown(const engine::Ref<T>& ref, bool on) {
  ObjectOf(ref)->SetActive(on);
}

// The image on a scene object; raises ScriptError when the reference is empty or has none.
engine::Image* ImageOn(const engine::Ref<engine::GameObject>& object);

// The touch catching of the image on a backdrop object.
void SetCatchesTouches(const engine::Ref<engine::GameObject>& backdrop, bool on);

// Fades a backdrop that carries an AlphaScript to `alpha`; with `deactivateAtEnd` the backdrop
// is hidden when the fade ends.
void FadeBackdrop(const engine::Ref<engine::GameObject>& backdrop, float alpha,
                  bool deactivateAtEnd);

}  // namespace menus
