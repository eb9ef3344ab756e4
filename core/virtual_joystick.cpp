/*
 * Turns presses and drags on the background into a direction no longer than 1 and moves the knob
 * to match. Horizontal and Vertical return one part of it, or the platform's axis when that part
 * is zero. Each first lets Remember compare the forward sign with one kept in the player
 * controller. A changed sign raises the ball's angular drag until a delayed call by name to
 * Resetvalue clears it.
 */
#include "core/virtual_joystick.h"

#include "core/player_controller.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using engine::Vector2;
using engine::Vector3;

REGISTER_COMPONENT(Virtualjoystick);

namespace {
constexpr float kTurnDrag = 10.0f;
constexpr float kHorizontalReset = 0.1f;
constexpr float kVerticalReset = 0.15f;
}  // namespace

void Virtualjoystick::Reflect(engine::Reflector& r) {
  r.f("Bgimage", Bgimage);
  r.f("Joystickimage", Joystickimage);
  r.f("inputvector", inputvector);
  r.f("Sidecount", Sidecount);
  r.m("Horizontal", &Virtualjoystick::Horizontal);
  r.m("Vertical", &Virtualjoystick::Vertical);
  r.m("Resetvalue", &Virtualjoystick::Resetvalue);
}

void Virtualjoystick::Start() {
  if (!Bgimage) Bgimage = GetComponent<engine::Image>();
  if (!Joystickimage && transform().childCount() > 0) {
    Joystickimage = transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
  }
}

void Virtualjoystick::DragAt(Vector2 screenPoint) {
  engine::RectTransform* bg = Bgimage->rectTransform();
  Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(bg, screenPoint, nullptr,
                                                                        &local))
    return;
  Vector2 size = bg->rect().size();
  if (size.x == 0 || size.y == 0) return;  // a background of no size gives no direction
  float x = local.x / size.x;
  float y = local.y / size.y;
  bool mirrored = Sidecount != 0;
  // Unmirrored, local x from -width to 0 becomes -1 to 1; mirrored, 0 to width becomes 1 to -1.
  // With a width of 200, -50 gives 2 * -0.25 + 1 = 0.5, and the knob then sits 0.5 * 200 / 2 = 50
  // from its anchor.
  inputvector = Vector3(mirrored ? 1 - 2 * x : 2 * x + 1, 0, 2 * y - 1);
  // Keeps diagonals no stronger than straight pushes: a corner of (1, 1) becomes about (0.71,
  // 0.71).
  if (inputvector.Magnitude() > 1) inputvector = inputvector.Normalized();
  float sign = mirrored ? -1.0f : 1.0f;
  Joystickimage->rectTransform()->SetAnchoredPosition(
      Vector2(sign * inputvector.x * size.x / 2, inputvector.z * size.y / 2));
}

void Virtualjoystick::Release() {
  inputvector = Vector3::Zero();
  if (engine::Image* knob = Joystickimage.get()) {
    knob->rectTransform()->SetAnchoredPosition(Vector2(0, 0));
  }
}

void Virtualjoystick::OnDrag(engine::PointerEventData& e) { DragAt(e.position); }

void Virtualjoystick::OnPointerDown(engine::PointerEventData& e) {
  // Only the press needs the ball on the ground; a drag that follows steers either way.
  if (PlayerController::Is_OnGround) DragAt(e.position);
}

void Virtualjoystick::OnPointerUp(engine::PointerEventData&) { Release(); }

// A flip of the forward direction briefly raises the ball's angular drag so it turns sharply.
void Virtualjoystick::Remember(int& remembered, float resetDelay) {
  int now;
  // 1 stands for forwards and 0 for backwards. A z of zero changes nothing, so letting go and
  // pushing the same way again is no flip.
  if (inputvector.z > 0 && remembered != 1) {
    now = 1;
  } else if (inputvector.z < 0 && remembered != 0) {
    now = 0;
  } else {
    return;
  }
  remembered = now;
  PlayerController::Instance->myRBody->SetAngularDrag(kTurnDrag);
  // Drops the reset still pending from an earlier flip, which would otherwise end this one's drag
  // too soon.
  CancelCalls("Resetvalue");
  CallLater("Resetvalue", resetDelay);
}

float Virtualjoystick::Horizontal() {
  if (PlayerController* ball = PlayerController::Instance.get()) {
    Remember(ball->previoushorizontalvalue, kHorizontalReset);
  }
  return inputvector.x != 0 ? inputvector.x : engine::Input::GetAxis("Horizontal");
}

float Virtualjoystick::Vertical() {
  if (PlayerController* ball = PlayerController::Instance.get()) {
    Remember(ball->previousverticalvalue, kVerticalReset);
  }
  return inputvector.z != 0 ? inputvector.z : engine::Input::GetAxis("Vertical");
}

void Virtualjoystick::Resetvalue() {
  if (PlayerController* ball = PlayerController::Instance.get()) ball->myRBody->SetAngularDrag(0);
}
