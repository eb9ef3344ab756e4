/*
 * Turns touches and the left mouse button into press, move and release steps, and calls the
 * handler interfaces found on the hit object or its parents. Process feeds each pointer to
 * ProcessPointer, which runs Press, Move and Release over a PointerState kept by pointer id. Press
 * picks the targets, Move decides when a drag starts and may take the press away, and Release
 * sends the closing events. The state stays in the map after a release because the click count
 * depends on the press before.
 */
#include "engine/ui/event_system.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

constexpr double kDoubleClickTime = 0.3;

// What one pointer remembers between frames. rawPress is the object actually hit, while press is
// the object that took the press, which may be one of its parents.
struct PointerState {
  Ref<GameObject> press, rawPress, drag;
  bool dragging = false;
  bool eligible = false;
  Vector2 pressPos, lastPos;
  int clickCount = 0;
  double clickTime = -1;
  Ref<GameObject> lastClickObject;
};

struct EsState {
  std::map<int, PointerState> pointers;
  int threshold = 10;
};

// Allocated on first use and not deleted, so it stays usable while other statics are destroyed at
// exit.
EsState& S() {
  static auto* s = new EsState();
  return *s;
}

// A component already marked for destruction no longer counts, even if it is still enabled.
bool Usable(Component* c) {
  if (!c->IsAlive() || c->state().destroyRequested) return false;
  return c->isActiveAndEnabled();
}

template <class I>
bool HasHandler(GameObject* g) {
  for (auto& up : g->components())
    if (dynamic_cast<I*>(up.get()) && Usable(up.get())) return true;
  return false;
}

// The first object from `g` upwards with an enabled handler of kind I.
template <class I>
GameObject* FindHandler(GameObject* g) {
  for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
    GameObject* o = &t->gameObject();
    if (HasHandler<I>(o)) return o;
  }
  return nullptr;
}

// Calls every enabled handler of kind I on `g`; true if there was one.
template <class I, class F>
bool Execute(GameObject* g, const char* what, F call) {
  if (!g) return false;
  // Targets are collected before any call, because a handler may add or remove components and
  // upset a loop over the live list.
  std::vector<Component*> targets;
  for (auto& up : g->components())
    if (dynamic_cast<I*>(up.get()) && Usable(up.get())) targets.push_back(up.get());
  for (Component* c : targets) {
    // An earlier handler in this same loop may have destroyed this one.
    if (!c->IsAlive()) continue;
    Runtime::Get().Dispatch(c, what, [&] { call(*dynamic_cast<I*>(c)); });
  }
  return !targets.empty();
}

// Copies the state as it stands now, so callers set flags such as dragging first. The handlers
// then share one event by reference, and what one of them writes the next one sees.
PointerEventData Data(int id, const PointerState& s, Vector2 pos, Vector2 delta, GameObject* hit) {
  PointerEventData e;
  e.pointerId = id;
  e.position = pos;
  e.delta = delta;
  e.pressPosition = s.pressPos;
  e.clickCount = s.clickCount;
  e.dragging = s.dragging;
  e.eligibleForClick = s.eligible;
  e.pointerCurrentRaycast = hit;
  e.pointerPress = s.press.get();
  e.rawPointerPress = s.rawPress.get();
  e.pointerDrag = s.drag.get();
  return e;
}

void Press(int id, Vector2 pos) {
  PointerState& s = S().pointers[id];
  GameObject* hit = EventSystem::RaycastTopmost(pos);
  s.dragging = false;
  s.eligible = true;
  s.pressPos = pos;
  s.lastPos = pos;
  s.rawPress.Reset(hit);
  s.press.Reset();
  s.drag.Reset();
  GameObject* downTarget = FindHandler<IPointerDownHandler>(hit);
  // Pointer down wins over click, even from further up. If a child handles only clicks and its
  // parent handles pointer down, the parent is pressed; Release then finds the child as the click
  // handler, the two differ, and no click is sent.
  GameObject* pressed = downTarget ? downTarget : FindHandler<IPointerClickHandler>(hit);
  double now = Runtime::Get().time().unscaledTime;
  // The gap is measured from the previous press, not the first: presses on one object at 1.0, 1.2
  // and 1.4 seconds count 1, 2 and 3, and one at 2.0 starts again at 1. Unscaled time keeps this
  // independent of the game's time scale.
  if (pressed && s.lastClickObject.get() == pressed && now - s.clickTime < kDoubleClickTime)
    ++s.clickCount;
  else
    s.clickCount = 1;
  s.clickTime = now;
  s.lastClickObject.Reset(pressed);
  s.press.Reset(pressed);
  s.drag.Reset(FindHandler<IDragHandler>(hit));
  PointerEventData e = Data(id, s, pos, {}, hit);
  Execute<IPointerDownHandler>(downTarget, "OnPointerDown",
                               [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void Move(int id, Vector2 pos) {
  auto it = S().pointers.find(id);
  if (it == S().pointers.end()) return;
  PointerState& s = it->second;
  Vector2 delta = pos - s.lastPos;
  // Updated before the early returns, so delta covers one step only. Movement below the threshold
  // is not added to the first drag's delta.
  s.lastPos = pos;
  if (delta.x == 0 && delta.y == 0) return;
  GameObject* drag = s.drag.get();
  if (!drag) return;
  if (!s.dragging) {
    float th = static_cast<float>(S().threshold);
    // Compares squares to avoid a root. With threshold 10, an offset of (6, 7) gives 85 against
    // 100 and waits, while (6, 8) gives 100 and starts the drag.
    if ((pos - s.pressPos).SqrMagnitude() < th * th) return;
    s.dragging = true;
    PointerEventData e = Data(id, s, pos, delta, EventSystem::RaycastTopmost(pos));
    Execute<IBeginDragHandler>(drag, "OnBeginDrag",
                               [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
  }
  // A button inside a draggable list gets its pointer up here and can no longer be clicked by this
  // press. If one object is both pressed and dragged it keeps the press, so a release over it
  // still clicks.
  if (s.press.get() != s.drag.get()) {
    if (GameObject* p = s.press.get()) {
      PointerEventData e = Data(id, s, pos, delta, nullptr);
      Execute<IPointerUpHandler>(p, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    }
    s.eligible = false;
    s.press.Reset();
    s.rawPress.Reset();
  }
  // Read again because the handlers called above may have changed the state.
  if (GameObject* d = s.drag.get()) {
    PointerEventData e = Data(id, s, pos, delta, EventSystem::RaycastTopmost(pos));
    Execute<IDragHandler>(d, "OnDrag", [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void Release(int id, Vector2 pos, bool cancelled) {
  auto it = S().pointers.find(id);
  if (it == S().pointers.end()) return;
  // Works on a copy and clears the stored press first, so a handler that asks
  // IsPointerOverGameObject already sees this pointer as released. Click count, time and object
  // stay for the next press.
  PointerState s = it->second;
  it->second.press.Reset();
  it->second.rawPress.Reset();
  it->second.drag.Reset();
  it->second.dragging = false;
  GameObject* hit = EventSystem::RaycastTopmost(pos);
  Vector2 delta = pos - s.lastPos;
  PointerEventData e = Data(id, s, pos, delta, hit);
  GameObject* pressed = s.press.get();
  Execute<IPointerUpHandler>(pressed, "OnPointerUp",
                             [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // A cancelled touch still gets its pointer up and end drag, but no click.
  if (!cancelled && pressed && s.eligible && FindHandler<IPointerClickHandler>(hit) == pressed) {
    Execute<IPointerClickHandler>(pressed, "OnPointerClick",
                                  [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (s.dragging) {
    if (GameObject* d = s.drag.get()) {
      // The up and click handlers were given this same event and may have changed the flag.
      e.dragging = true;
      Execute<IEndDragHandler>(d, "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
  }
}

// A pointer that begins and ends within one frame goes through Press and Release in this one call.
void ProcessPointer(int id, bool began, bool held, bool ended, bool cancelled, Vector2 pos) {
  if (began) {
    Press(id, pos);
  } else if (held) {
    Move(id, pos);
  }

  if (ended) {
    Move(id, pos);  // a last move in the release frame still drags
    Release(id, pos, cancelled);
  }
}

}  // namespace

namespace EventSystem {

int pixelDragThreshold() { return S().threshold; }
// With 0, the first movement of any size starts a drag.
void SetPixelDragThreshold(int px) { S().threshold = px < 0 ? 0 : px; }

GameObject* RaycastTopmost(Vector2 sp) {
  GameObject* top = nullptr;
  // Canvases from the lowest sorting order up; within one, drawing order. The last hit wins.
  for (Canvas* c : Canvas::RootCanvases()) {
    // A nested canvas is searched as part of its root, so its own sorting order plays no part
    // here.
    for (Graphic* g : c->gameObject().GetComponentsInChildren<Graphic>(false))
      if (g->Raycast(sp)) top = &g->gameObject();
  }
  return top;
}

// Turns false during a drag that took the press from another object, since Move clears rawPress
// then.
bool IsPointerOverGameObject(int pointerId) {
  auto it = S().pointers.find(pointerId);
  return it != S().pointers.end() && it->second.rawPress.get() != nullptr;
}

namespace detail {

void Process() {
  for (const Touch& t : Input::touches()) {
    bool began = t.phase == TouchPhase::Began;
    bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    // Phases other than began, ended and cancelled count as held; a resting finger drops out in
    // Move on its zero delta.
    ProcessPointer(t.fingerId, began, !began && !ended, ended, t.phase == TouchPhase::Canceled,
                   t.position);
  }
  if (Input::realMousePresent()) {
    Vector3 m = Input::mousePosition();
    bool down = Input::GetMouseButtonDown(0);
    bool up = Input::GetMouseButtonUp(0);
    bool held = Input::GetMouseButton(0);
    // With touches on screen the mouse follows a finger already dispatched above.
    if (Input::touchCount() == 0 && (down || up || held))
      ProcessPointer(-1, down, held && !down, up, false, {m.x, m.y});
  }
}

// Forgets pressed pointers without sending them pointer up or end drag.
void Reset() {
  S().pointers.clear();
  S().threshold = 10;
}

}  // namespace detail
}  // namespace EventSystem

}  // namespace engine
