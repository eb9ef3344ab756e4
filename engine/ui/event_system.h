// Pointer events of the UI. Each frame, right after the input is latched (before any Update),
// every touch (pointer id = finger id) and a real mouse's left button (pointer id -1) is turned
// into events for the topmost touch-catching graphic under it (the highest sorting canvas, then
// the last drawn: later siblings above earlier ones, children above their parent):
//   press:   pointer down to the first object from the hit one upwards that handles it (else the
//            first that handles clicks becomes the pressed object);
//   move:    once the pointer has moved `pixelDragThreshold` pixels from the press, begin drag,
//            then drag on every frame it moves, to the first object upwards that handles drag;
//   release: pointer up to the pressed object; click when the pointer is released over the same
//            click handler it pressed (and no drag took the press away); end drag if dragging.
// On an object, every enabled component that implements the handler gets the event. A fault in
// a handler is one error line naming the object and the handler.
#pragma once

#include "engine/core/gameobject.h"
#include "engine/math/math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  int clickCount = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  GameObject* pointerCurrentRaycast = nullptr;  // the hit object under the pointer now
  GameObject* pointerPress = nullptr;
  GameObject* rawPointerPress = nullptr;
  GameObject* pointerDrag = nullptr;
  // Camera of the pressed canvas: always nullptr for screen-space canvases.
  const void* pressEventCamera = nullptr;
  const void* enterEventCamera = nullptr;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};

namespace EventSystem {
// Pixels a pointer must travel from its press before a drag begins (10 by default).
int pixelDragThreshold();
void SetPixelDragThreshold(int px);
// The object of the topmost touch-catching graphic under a screen point, or nullptr.
GameObject* RaycastTopmost(Vector2 screenPoint);
// True while the pointer is pressed over a touch-catching element.
bool IsPointerOverGameObject(int pointerId);

namespace detail {
// Dispatches this frame's pointer events (the UI system, after the input latch).
void Process();
void Reset();
}  // namespace detail
}  // namespace EventSystem

}  // namespace engine
