/*
 * Hooks the UI into the frame at two points: canvases and pointer events after input is latched,
 * alpha fades after routines. Both work from one shared state that canvases and graphics join
 * through the detail functions.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

struct UiState {
  // Raw pointers, so OnDestroyed must remove a canvas that goes away; the fades are Refs and
  // simply read as null.
  std::vector<Canvas*> canvases;  // enabled canvases (OnEnable .. OnDisable)
  std::vector<Ref<Graphic>> fades;
};

UiState& S() {
  static auto* s = new UiState();
  return *s;
}

void AfterLatch() {
  auto roots = Canvas::RootCanvases();
  // Refresh comes before Process, so pointer events meet canvases already brought up to date for
  // this frame.
  for (Canvas* c : roots) c->Refresh();
  EventSystem::detail::Process();
}

class UiSystem final : public EngineSystem {
 public:
  void AfterRoutines(float dt) override {
    float udt = Runtime::Get().time().unscaledDeltaTime;
    auto& f = S().fades;
    auto snapshot = f;
    std::vector<Ref<Graphic>> still;
    for (auto& r : snapshot)
      if (Graphic* g = r.get(); g && g->StepFade(dt, udt)) still.push_back(r);
    f = std::move(still);
  }
  void OnDestroyed(Object* o) override {
    auto& v = S().canvases;
    // For an object that is not a canvas the cast gives null, which matches no entry.
    std::erase(v, static_cast<Canvas*>(dynamic_cast<Canvas*>(o)));
  }
  void OnReset() override {
    S().canvases.clear();
    S().fades.clear();
    EventSystem::detail::Reset();
  }
};

UiSystem g_system;
struct Registrar {
  Registrar() {
    Runtime::Get().AddSystem(&g_system);
    Input::detail::AddLatchListener(&AfterLatch);
  }
} g_registrar;

}  // namespace

namespace detail {

const std::vector<Canvas*>& UiCanvases() { return S().canvases; }

void RegisterCanvas(Canvas* c, bool on) {
  auto& v = S().canvases;
  // Erasing first keeps a canvas from being listed twice; enabling it again moves it to the end.
  std::erase(v, c);
  if (on) v.push_back(c);
}

void AddFade(Graphic* g) {
  // A second entry would step the same fade twice in a frame.
  for (auto& r : S().fades)
    if (r.get() == g) return;
  S().fades.emplace_back(g);
}

}  // namespace detail

}  // namespace engine
