/*
 * Turns raw input events into a snapshot that stays fixed for a frame. The Feed functions queue
 * events; Latch, run before each frame by InputSystem, saves the old key and button states,
 * applies the queue, then derives touch movement and the mouse. Down and up queries compare the
 * current state with the saved one. An event that would hide an earlier change in the same frame
 * waits for the next, so a press and release fed together still show as a down and then an up.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

constexpr int kMouseButtons = 3;
constexpr int kKeys = static_cast<int>(KeyCode::Count);

// One queued event of whichever kind; the Feed functions fill in just the fields that kind uses.
struct RawEvent {
  enum Kind {
    TouchDown,
    TouchMove,
    TouchUp,
    TouchCancel,
    MouseMove,
    MouseButton,
    Key,
    Axis,
    Button,
    Accel
  } kind = TouchDown;
  int code = 0;  // finger id, mouse button, key code
  Vector2 pos;
  bool down = false;
  float value = 0;
  std::string name;
  Vector3 vec;
};

// Where and when the last touch ended, from which the next touch down works out its tap count.
struct LastTap {
  bool valid = false;
  double endTime = 0;
  Vector2 position;
  int count = 0;
};

// All input state. `touches` and `framePositions` run in parallel, so an element must be added to
// or erased from both together.
struct State {
  std::deque<RawEvent> pending;
  std::vector<Touch> touches;
  std::vector<Vector2> framePositions;  // position of each touch at the previous frame's latch
  std::array<bool, kKeys> keys{}, prevKeys{};
  std::array<bool, kMouseButtons> mouse{}, prevMouse{};
  // Buttons as fed. Latch builds `mouse` from these plus the held finger, so a finger never alters
  // them.
  std::array<bool, kMouseButtons> realMouse{};
  Vector2 realMousePos;
  Vector2 mousePos;
  bool realMouseFed = false;
  int trackedFinger = -1;  // the finger that drives the emulated mouse
  std::map<std::string, float> axes;
  std::map<std::string, bool> buttons, prevButtons;
  Vector3 accel{0, 0, -1};
  LastTap lastTap;
  double lastLatch = 0;
  std::vector<std::function<void()>> listeners;

  State() { ResetDefinitions(); }
  // Sets up the names known from the start. Reading a name that is not in the maps throws, and
  // each button needs an entry in both maps because GetButtonDown reads both.
  void ResetDefinitions() {
    axes.clear();
    buttons.clear();
    prevButtons.clear();
    for (const char* a : {"Horizontal", "Vertical", "Camera Horizontal", "Camera Vertical",
                          "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
      axes[a] = 0;
    for (const char* b : {"Control Camera", "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel"})
      buttons[b] = prevButtons[b] = false;
  }
};

State& S() {
  static State* s = new State();
  return *s;
}

void Push(RawEvent e) { S().pending.push_back(std::move(e)); }

RawEvent Ev(RawEvent::Kind kind, int code = 0, Vector2 pos = {}) {
  RawEvent e;
  e.kind = kind;
  e.code = code;
  e.pos = pos;
  return e;
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

const std::unordered_map<std::string, KeyCode>& NameTable() {
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string, KeyCode>{
        {"backspace", KeyCode::Backspace},
        {"tab", KeyCode::Tab},
        {"return", KeyCode::Return},
        {"enter", KeyCode::Return},
        {"escape", KeyCode::Escape},
        {"back", KeyCode::Escape},
        {"space", KeyCode::Space},
        {"delete", KeyCode::Delete},
        {"up", KeyCode::UpArrow},
        {"down", KeyCode::DownArrow},
        {"right", KeyCode::RightArrow},
        {"left", KeyCode::LeftArrow},
        {"right shift", KeyCode::RightShift},
        {"left shift", KeyCode::LeftShift},
        {"right ctrl", KeyCode::RightControl},
        {"left ctrl", KeyCode::LeftControl},
        {"right alt", KeyCode::RightAlt},
        {"left alt", KeyCode::LeftAlt},
    };
    // Relies on the digit codes and the letter codes each being consecutive in KeyCode: i = 3 maps
    // "3" to Alpha0 + 3 and, in the next loop, "d" to A + 3.
    for (int i = 0; i < 10; ++i)
      (*t)[std::string(1, static_cast<char>('0' + i))] =
          static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
    for (int i = 0; i < 26; ++i)
      (*t)[std::string(1, static_cast<char>('a' + i))] =
          static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
    return t;
  }();
  return *table;
}

// Turns a key code into an index for the key arrays, or -1 when it is outside 1 to kKeys - 1.
// Callers must test for -1 before indexing.
int KeyIndex(KeyCode k) {
  int i = static_cast<int>(k);
  return (i > 0 && i < kKeys) ? i : -1;
}

// An unknown name throws instead of reading as a key that is not pressed, so a misspelt name is
// noticed.
KeyCode RequireKey(const std::string& name) {
  KeyCode k = Input::KeyFromName(name);
  if (k == KeyCode::None) throw ScriptError("Input key named '" + name + "' is unknown");
  return k;
}

// A small number per button name, for the per-frame change sets.
int ButtonId(const std::string& name) {
  static auto* ids = new std::map<std::string, int>();
  auto it = ids->find(name);
  if (it != ids->end()) return it->second;
  // Ids follow the order in which names are first seen, from 0, and are never removed, so a name
  // keeps its id.
  int id = static_cast<int>(ids->size());
  ids->emplace(name, id);
  return id;
}

// The pointer goes into the `touches` vector, so it must not be used after a touch is added or
// erased.
Touch* FindTouch(int id) {
  for (auto& t : S().touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

// Applies one event; returns false when it has to wait for the next frame.
// `changed` holds the ids (kind-qualified) that already changed phase or state this frame.
bool Apply(const RawEvent& e, std::set<std::pair<int, int>>& changed, double now) {
  State& s = S();
  switch (e.kind) {
    case RawEvent::TouchDown: {
      Touch* t = FindTouch(e.code);
      if (t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled) {
        // A second down for a finger that is down: read it as a move.
        RawEvent m = e;
        m.kind = RawEvent::TouchMove;
        return Apply(m, changed, now);
      }
      // The ended touch stays listed so that this frame can show its end; the next Latch removes
      // it and then this event can apply.
      if (t) return false;  // ended this frame; begins again next frame
      Touch n;
      n.fingerId = e.code;
      n.position = e.pos;
      n.phase = TouchPhase::Began;
      const LastTap& lt = s.lastTap;
      // A touch that begins soon enough after the last one ended, and close enough to it,
      // continues the count: a third quick tap gets 3. The small tolerance keeps rounding from
      // rejecting a gap of exactly kTapInterval.
      n.tapCount = (lt.valid && now - lt.endTime <= Input::kTapInterval + 1e-6 &&
                    Vector2::Distance(lt.position, e.pos) <= Input::kTapDistance)
                       ? lt.count + 1
                       : 1;
      s.touches.push_back(n);
      s.framePositions.push_back(e.pos);
      changed.insert({0, e.code});
      return true;
    }
    case RawEvent::TouchMove: {
      Touch* t = FindTouch(e.code);
      // A move for a finger that is not down is used up without effect; returning false would keep
      // it queued.
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
      if (t->phase == TouchPhase::Began) return false;  // the down frame shows the down position
      // Later moves in the frame overwrite earlier ones. Latch measures from the frame's start, so
      // x going 10, 12, 17 gives a delta of 7.
      t->position = e.pos;
      return true;
    }
    case RawEvent::TouchUp:
    case RawEvent::TouchCancel: {
      Touch* t = FindTouch(e.code);
      if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled) return true;
      // The finger went down in this frame, so its end waits and Began is visible for a whole
      // frame.
      if (changed.count({0, e.code})) return false;
      t->phase = e.kind == RawEvent::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
      changed.insert({0, e.code});
      // The next tap's distance is measured from where this touch ended, not from where it began.
      s.lastTap = {true, now, t->position, t->tapCount};
      return true;
    }
    case RawEvent::MouseMove:
      s.realMousePos = e.pos;
      return true;
    case RawEvent::MouseButton: {
      if (e.code < 0 || e.code >= kMouseButtons) return true;
      // Repeats of the current state are dropped before the check below. For down, down, up in one
      // frame, the second down vanishes and only the up waits.
      if (s.realMouse[e.code] == e.down) return true;
      if (changed.count({1, e.code})) return false;
      s.realMouse[e.code] = e.down;
      changed.insert({1, e.code});
      return true;
    }
    case RawEvent::Key: {
      // Used as an index without a check, because FeedKey queues only codes that KeyIndex
      // accepted.
      int i = e.code;
      if (s.keys[i] == e.down) return true;
      if (changed.count({2, i})) return false;
      s.keys[i] = e.down;
      changed.insert({2, i});
      return true;
    }
    case RawEvent::Axis:
      // The last value fed wins and holds until another is fed. A name not seen before is added,
      // after which GetAxis accepts it.
      s.axes[e.name] = e.value;
      return true;
    case RawEvent::Button: {
      bool& cur = s.buttons[e.name];
      // The lookup above may have just created the button, so the previous state gets an entry
      // too; without it GetButtonDown would throw.
      if (!s.prevButtons.count(e.name)) s.prevButtons[e.name] = false;
      if (cur == e.down) return true;
      if (changed.count({3, ButtonId(e.name)})) return false;
      cur = e.down;
      changed.insert({3, ButtonId(e.name)});
      return true;
    }
    case RawEvent::Accel:
      s.accel = e.vec;
      return true;
  }
  return true;
}

// Gives the (kind, id) pair under which an event may have to wait. The numbers must match those
// Apply puts in `changed`. All touch events share kind 0, so one waiting event holds back whatever
// follows for that finger. Kind -1 marks events that Apply never refuses.
int EventId(const RawEvent& e, int* kind) {
  switch (e.kind) {
    case RawEvent::TouchDown:
    case RawEvent::TouchMove:
    case RawEvent::TouchUp:
    case RawEvent::TouchCancel:
      *kind = 0;
      return e.code;
    case RawEvent::MouseButton:
      *kind = 1;
      return e.code;
    case RawEvent::Key:
      *kind = 2;
      return e.code;
    case RawEvent::Button:
      *kind = 3;
      return ButtonId(e.name);
    default:
      *kind = -1;
      return 0;
  }
}

class InputSystem final : public EngineSystem {
 public:
  void BeforeFrame() override {
    Input::detail::Latch();
    // Listeners run after the latch, so they see the new frame's input. The loop walks the live
    // vector, so a listener must not add another one.
    for (auto& fn : S().listeners) fn();
  }
  void OnReset() override { Input::detail::ResetState(); }
};

// The runtime is given this object's address, so it has static lifetime.
InputSystem g_system;
struct Registrar {
  Registrar() { Runtime::Get().AddSystem(&g_system); }
} g_registrar;

}  // namespace

namespace Input {

int touchCount() { return static_cast<int>(S().touches.size()); }
Touch GetTouch(int index) {
  auto& t = S().touches;
  if (index < 0 || index >= static_cast<int>(t.size()))
    throw ScriptError("Input.GetTouch: index " + std::to_string(index) + " is out of range (" +
                      std::to_string(t.size()) + " touches)");
  return t[static_cast<size_t>(index)];
}
const std::vector<Touch>& touches() { return S().touches; }

bool GetMouseButtonDown(int b) {
  return b >= 0 && b < kMouseButtons && S().mouse[b] && !S().prevMouse[b];
}
bool GetMouseButton(int b) { return b >= 0 && b < kMouseButtons && S().mouse[b]; }
bool GetMouseButtonUp(int b) {
  return b >= 0 && b < kMouseButtons && !S().mouse[b] && S().prevMouse[b];
}
Vector3 mousePosition() { return {S().mousePos.x, S().mousePos.y, 0}; }

bool GetKeyDown(KeyCode k) {
  int i = KeyIndex(k);
  // The index test comes first, so an out-of-range code answers false and never reaches the
  // arrays.
  return i >= 0 && S().keys[i] && !S().prevKeys[i];
}
bool GetKey(KeyCode k) {
  int i = KeyIndex(k);
  return i >= 0 && S().keys[i];
}
bool GetKeyUp(KeyCode k) {
  int i = KeyIndex(k);
  return i >= 0 && !S().keys[i] && S().prevKeys[i];
}
bool GetKeyDown(const std::string& name) { return GetKeyDown(RequireKey(name)); }
bool GetKey(const std::string& name) { return GetKey(RequireKey(name)); }
bool GetKeyUp(const std::string& name) { return GetKeyUp(RequireKey(name)); }

KeyCode KeyFromName(const std::string& name) {
  auto& t = NameTable();
  auto it = t.find(Lower(name));
  return it == t.end() ? KeyCode::None : it->second;
}

std::string KeyName(KeyCode key) {
  // Two keys have two names each; skipping "back" and "enter" makes the result "escape" and
  // "return" whatever the table's order.
  for (auto& [n, k] : NameTable())
    if (k == key && n != "back" && n != "enter") return n;
  return "none";
}

float GetAxis(const std::string& name) {
  auto it = S().axes.find(name);
  if (it == S().axes.end()) throw ScriptError("Input axis '" + name + "' is not set up");
  return it->second;
}
// Axis values are stored as fed, with no smoothing, so the raw value is the same one.
float GetAxisRaw(const std::string& name) { return GetAxis(name); }

static bool ButtonState(const std::string& name, bool prev) {
  auto& m = prev ? S().prevButtons : S().buttons;
  auto it = m.find(name);
  if (it == m.end()) throw ScriptError("Input button '" + name + "' is not set up");
  return it->second;
}
bool GetButton(const std::string& name) { return ButtonState(name, false); }
bool GetButtonDown(const std::string& name) {
  return ButtonState(name, false) && !ButtonState(name, true);
}
bool GetButtonUp(const std::string& name) {
  return !ButtonState(name, false) && ButtonState(name, true);
}
// emplace leaves an existing axis alone, so defining it again does not reset its value.
void DefineAxis(const std::string& name) { S().axes.emplace(name, 0.0f); }
void DefineButton(const std::string& name) {
  S().buttons.emplace(name, false);
  S().prevButtons.emplace(name, false);
}

Vector3 acceleration() { return S().accel; }

// The pointer is finger 0, so pointer calls and touch calls with id 0 act on the same touch.
void FeedPointerDown(Vector2 p) { FeedTouchDown(0, p); }
void FeedPointerMove(Vector2 p) { FeedTouchMove(0, p); }
void FeedPointerUp() { FeedTouchUp(0); }
void FeedTouchDown(int id, Vector2 p) { Push(Ev(RawEvent::TouchDown, id, p)); }
void FeedTouchMove(int id, Vector2 p) { Push(Ev(RawEvent::TouchMove, id, p)); }
void FeedTouchUp(int id, bool cancelled) {
  Push(Ev(cancelled ? RawEvent::TouchCancel : RawEvent::TouchUp, id, {}));
}
void FeedMouseMove(Vector2 p) {
  // Set at once rather than at the next latch, so realMousePresent answers true straight after the
  // call.
  S().realMouseFed = true;
  Push(Ev(RawEvent::MouseMove, 0, p));
}
void FeedMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) {
    Log::Warning("Input: mouse button " + std::to_string(button) + " ignored");
    return;
  }
  S().realMouseFed = true;
  RawEvent e = Ev(RawEvent::MouseButton, button);
  e.down = down;
  Push(e);
}
void FeedKey(KeyCode key, bool down) {
  int i = KeyIndex(key);
  if (i < 0) {
    Log::Warning("Input: key code " + std::to_string(static_cast<int>(key)) + " ignored");
    return;
  }
  RawEvent e = Ev(RawEvent::Key, i);
  e.down = down;
  Push(e);
}
void FeedAxis(const std::string& name, float value) {
  RawEvent e = Ev(RawEvent::Axis, 0);
  e.name = name;
  // NaN and infinity become 0 so that they cannot spread into game code through GetAxis.
  e.value = std::isfinite(value) ? value : 0.0f;
  Push(e);
}
void FeedButton(const std::string& name, bool down) {
  RawEvent e = Ev(RawEvent::Button, 0);
  e.name = name;
  e.down = down;
  Push(e);
}
void FeedAcceleration(Vector3 g) {
  RawEvent e = Ev(RawEvent::Accel, 0);
  e.vec = g;
  Push(e);
}

bool realMousePresent() { return S().realMouseFed; }

namespace detail {

// Applies the queued events in order; those that must wait for the next frame stay queued.
static void ApplyPending(double now) {
  State& s = S();
  std::set<std::pair<int, int>> changed;   // ids that changed this frame
  std::set<std::pair<int, int>> deferred;  // ids whose events wait for the next frame
  std::deque<RawEvent> keep;
  while (!s.pending.empty()) {
    RawEvent e = std::move(s.pending.front());
    s.pending.pop_front();
    int kind;
    int id = EventId(e, &kind);
    // Once one event of an id waits, its later ones must wait as well, or an up could overtake the
    // move before it.
    if (kind >= 0 && deferred.count({kind, id})) {
      keep.push_back(std::move(e));
      continue;
    }
    if (!Apply(e, changed, now)) {
      deferred.insert({kind, id});
      keep.push_back(std::move(e));
    }
  }
  // The kept events are in their original order and come ahead of whatever is fed before the next
  // latch.
  s.pending = std::move(keep);
}

void Latch() {
  State& s = S();
  double now = Runtime::Get().time().unscaledTime;
  float dt = static_cast<float>(now - s.lastLatch);
  s.lastLatch = now;

  // Touches that ended last frame leave; the rest start the frame stationary.
  for (size_t i = 0; i < s.touches.size();) {
    auto ph = s.touches[i].phase;
    if (ph == TouchPhase::Ended || ph == TouchPhase::Canceled) {
      // Erasing shifts the next touch into place i, so i advances only in the other branch.
      s.touches.erase(s.touches.begin() + static_cast<long>(i));
      s.framePositions.erase(s.framePositions.begin() + static_cast<long>(i));
    } else {
      // Taken before events apply, as the start point for this frame's delta.
      s.framePositions[i] = s.touches[i].position;
      s.touches[i].phase = TouchPhase::Stationary;
      ++i;
    }
  }
  // Must come before ApplyPending. Saved after it, the key and button states would equal the
  // current ones and no down or up would ever show.
  s.prevKeys = s.keys;
  s.prevMouse = s.mouse;
  s.prevButtons = s.buttons;

  if (!s.pending.empty()) ApplyPending(now);

  for (size_t i = 0; i < s.touches.size(); ++i) {
    Touch& t = s.touches[i];
    t.deltaTime = dt;
    if (t.phase == TouchPhase::Began) {
      t.deltaPosition = {};
      continue;
    }
    t.deltaPosition = t.position - s.framePositions[i];
    // Only a stationary touch becomes Moved; one that ended this frame keeps its phase, though its
    // delta may be non-zero.
    if (t.phase == TouchPhase::Stationary && (t.deltaPosition.x != 0 || t.deltaPosition.y != 0))
      t.phase = TouchPhase::Moved;
  }

  // The mouse: a real mouse as fed, or else the first finger down (as a phone reports it).
  bool fingerHeld = false;
  // The finger is let go only when its touch has left the list, one frame after it ended. Until
  // then it still gives the mouse position, so the frame that reports the button up also has the
  // place where the finger lifted.
  if (s.trackedFinger >= 0 && !FindTouch(s.trackedFinger)) s.trackedFinger = -1;
  if (s.trackedFinger < 0) {
    // Only a touch that begins in this frame can take over; a second finger already held when the
    // first one lifts does not become the mouse.
    for (auto& t : s.touches)
      if (t.phase == TouchPhase::Began) {
        s.trackedFinger = t.fingerId;
        break;
      }
  }
  if (Touch* t = s.trackedFinger >= 0 ? FindTouch(s.trackedFinger) : nullptr) {
    fingerHeld = t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
    s.mousePos = t->position;
  } else if (s.realMouseFed) {
    s.mousePos = s.realMousePos;
  }
  // Rebuilt from the fed buttons every frame. When the finger ends, button 0 therefore falls back
  // to the real button's state, and GetMouseButtonUp reports the release if that is not held.
  s.mouse = s.realMouse;
  if (fingerHeld) s.mouse[0] = true;
}

void AddLatchListener(std::function<void()> fn) { S().listeners.push_back(std::move(fn)); }

void ResetState() {
  State& s = S();
  // Listeners outlive a reset. Everything else, including queued events and added axes and
  // buttons, returns to its starting state.
  auto listeners = std::move(s.listeners);
  s = State();
  s.listeners = std::move(listeners);
}

}  // namespace detail

}  // namespace Input

}  // namespace engine
