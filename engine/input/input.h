// Input: touches, the mouse, keys, named axes and buttons, and the accelerometer.
//
// The runner or the viewer feeds raw events between frames (`Input::Feed...`). At the start of
// each frame the input system latches them into one frame's state, which every read below sees
// unchanged for the whole frame. Events that would change the same finger, key or button twice
// in one frame are held for the next frame, so a press and release fed between two frames give
// a "down" frame and then an "up" frame, and nothing is lost.
//
// Screen positions are in pixels, origin at the bottom-left corner, y up (see render/screen.h).
// The primary pointer (`FeedPointer...`) is touch 0 and, as on a phone, also drives the mouse's
// left button and position. The device back key arrives as `KeyCode::Escape`.
//
// After latching, the UI's pointer events for the frame are dispatched (see ui/event_system.h),
// still before any Update.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // movement since the previous frame
  float deltaTime = 0;    // unscaled seconds since the previous frame
  int tapCount = 1;       // taps in quick succession at about the same place
  TouchPhase phase = TouchPhase::Began;
};

// clang-format off
enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
  Count = 512
};
// clang-format on

namespace Input {

// Two touches count as a multi-tap when the second begins within this many unscaled seconds of
// the end of the first and within this many pixels of where the first ended.
constexpr float kTapInterval = 0.3f;
constexpr float kTapDistance = 100.0f;

// ---- reads (this frame's latched state) ----
int touchCount();
// Raises ScriptError when the index is out of range.
Touch GetTouch(int index);
const std::vector<Touch>& touches();

bool GetMouseButtonDown(int button);  // 0 left, 1 right, 2 middle
bool GetMouseButton(int button);
bool GetMouseButtonUp(int button);
Vector3 mousePosition();

bool GetKeyDown(KeyCode key);
bool GetKey(KeyCode key);
bool GetKeyUp(KeyCode key);
// By name ("escape", "space", "a", "1", "up", "left shift", ...; "back" is Escape).
// An unknown name raises ScriptError.
bool GetKeyDown(const std::string& name);
bool GetKey(const std::string& name);
bool GetKeyUp(const std::string& name);
// KeyCode::None for an unknown name. Case is ignored.
KeyCode KeyFromName(const std::string& name);
std::string KeyName(KeyCode key);

// Named axes and buttons of the input configuration. Defined by default: axes "Horizontal",
// "Vertical", "Camera Horizontal", "Camera Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel";
// buttons "Control Camera", "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel". Feeding a
// name defines it. Reading an undefined name raises ScriptError.
float GetAxis(const std::string& name);
float GetAxisRaw(const std::string& name);
bool GetButton(const std::string& name);
bool GetButtonDown(const std::string& name);
bool GetButtonUp(const std::string& name);
void DefineAxis(const std::string& name);
void DefineButton(const std::string& name);

// Device acceleration in g; (0, 0, -1) is a phone lying flat, face up.
Vector3 acceleration();

// ---- feeding (runner, viewer, tests) ----
void FeedPointerDown(Vector2 position);  // the primary pointer: touch 0
void FeedPointerMove(Vector2 position);
void FeedPointerUp();
void FeedTouchDown(int fingerId, Vector2 position);
void FeedTouchMove(int fingerId, Vector2 position);
void FeedTouchUp(int fingerId, bool cancelled = false);
// A real mouse (the viewer). Its left button also reaches the UI as pointer -1.
void FeedMouseMove(Vector2 position);
void FeedMouseButton(int button, bool down);
void FeedKey(KeyCode key, bool down);
// Sets an axis value; it stays until fed again.
void FeedAxis(const std::string& name, float value);
void FeedButton(const std::string& name, bool down);
void FeedAcceleration(Vector3 g);

// True when a real mouse has been fed since the last reset.
bool realMousePresent();

namespace detail {
// Latches the fed events into this frame's state (the input system's BeforeFrame).
void Latch();
// Called after each latch, in registration order (the UI's pointer dispatch).
void AddLatchListener(std::function<void()> fn);
void ResetState();
}  // namespace detail

}  // namespace Input

}  // namespace engine
