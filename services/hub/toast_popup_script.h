// The in-game toast panel: slides up into view half a second after a toast and drops away after
// two seconds. The first panel of the run is kept (with its parent object) across scene loads; a
// panel that a later scene brings removes its own parent object at creation.
#pragma once

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

class ToastPopupScript : public engine::Behaviour {
 public:
  static inline engine::Ref<ToastPopupScript> Instance;  // the first panel

  engine::Ref<engine::RectTransform> rectTransform;  // its own rectangle, cached at start

  // The slide: anchored y to 250 over 0.5 s after 0.5 s (back-out), and to -250 over 0.5 s
  // after 2 s (back-in), both started now. Only while the hub has a toast panel.
  void ShowToast();
  // Switches the panel's object off.
  void hidetoast();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
};
