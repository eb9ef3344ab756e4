#include "engine/tween/tween.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Clock tolerance: tween clocks sum the same float frame times as the runtime's clock, in
// another order; a tween whose time equals a timed call's delay must end in the same frame.
constexpr double kClockEps = 1e-6;
// Degrees: Euler read-backs of a half turn come back as 180 plus or minus float noise.
constexpr float kHalfTurnSlack = 1e-3f;

enum class Kind : uint8_t { Move, Rotate, Scale, Value, Audio, Punch, Shake };
// To: the given values; From: set at once, back to the values it had; By: added amounts.
enum class Variant : uint8_t { To, From, By };
enum class Phase : uint8_t { Waiting, Running, Dead };
// How a running tween sets its property each frame, chosen when it starts: a position, a turn
// about x, y or z alone, any other turn, a scale, or one of the rarer kinds.
enum class Path : uint8_t { Position, TurnX, TurnY, TurnZ, Turn, Scale, Other };

// Bits of the keys a request gave.
enum Given : uint32_t {
  kX = 1u << 0,
  kY = 1u << 1,
  kZ = 1u << 2,
  kPosition = 1u << 3,
  kTime = 1u << 4,
  kDelay = 1u << 5,
  kEase = 1u << 6,
  kLoop = 1u << 7,
  kLocal = 1u << 8,
  kFrom = 1u << 9,
  kTo = 1u << 10,
  kOnUpdate = 1u << 11,
  kOnComplete = 1u << 12,
  kOnCompleteTarget = 1u << 13,
  kAudioSource = 1u << 14,
  kVolume = 1u << 15,
};

// The by-name callbacks of a tween. Shared so that a name stays valid while it is being called
// even if the call adds tweens (which may move the tween records).
struct Callbacks {
  std::string onUpdate, onComplete;
  Ref<GameObject> completeTarget;
  GameObject* completeTargetRaw = nullptr;  // as given, for comparing requests
  bool hasCompleteTarget = false;
};

// A request's arguments, parsed once when it is made.
struct Request {
  uint32_t given = 0;
  Vector3 axes{};
  Vector3 position{};
  float time = 1, delay = 0, from = 0, to = 0, volume = 0;
  Ease ease = Ease::OutExpo;
  LoopType loop = LoopType::None;
  bool local = false;
  AudioSource* source = nullptr;

  // Which of x, y, z the request names (bit 0 = x).
  uint8_t AxisMask() const {
    if (given & kPosition) return 7;
    return static_cast<uint8_t>(given & (kX | kY | kZ));
  }
  // The given values: "position", with single axes given beside it taking precedence.
  Vector3 Values() const {
    if (!(given & kPosition)) return axes;
    Vector3 v = position;
    for (int a = 0; a < 3; ++a)
      if (given & (1u << a)) v[a] = axes[a];
    return v;
  }
};

// What a running tween reads every frame, packed together.
struct Hot {
  Vector3 start{}, end{};
  Vector3 delta{};                // end - start, from the start on
  double clock = 0;               // waiting: since the request; running: since the start
  double span = 1;                // the time, in the clock's precision
  double legEnd = 1 - kClockEps;  // the clock reading that ends a leg
  Transform* tf = nullptr;
  uint64_t frame = 0;  // frame of the request: that frame adds no time
  float delay = 0;
  float eased = 0;         // rotations: the eased fraction last applied
  uint32_t staySigns = 0;  // turns about one axis: see Turns::AloneAxis
  Phase phase = Phase::Waiting;
  Kind kind = Kind::Move;
  Path path = Path::Other;
  Variant variant = Variant::To;
  LoopType loop = LoopType::None;
  Ease ease = Ease::OutExpo;
  bool local = false;
  bool checkStay = false;  // turns about one axis: the eased fraction may be -0 or not finite
  // The fraction of the way at the elapsed fraction v of a leg: legOrigin + legWay * v, that
  // is v, or 1 - v on the way back of a ping-pong (bit for bit: v is never -0).
  float legOrigin = 0, legWay = 1;

  float Along(float v) const { return legOrigin + legWay * v; }
  // The fraction of the way by the clock.
  float Fraction() const { return Along(static_cast<float>(clock / span)); }
  // Rotations: the angles last written.
  Vector3 Angles() const { return start + delta * eased; }
};

// A rotate tween's rotation for the angles of a frame. The turns of the axes whose angle stays
// the same are worked out once when the tween starts, so that a turn about one axis costs one
// sine and cosine a frame, and no product when the other two angles stay at 0. The result is
// the same as Quaternion::Euler of the angles.
struct Turns {
  enum class Way : uint8_t { Any, OnlyX, OnlyY, OnlyZ, None };
  Way way = Way::Any;
  bool alone = false;             // one axis turns, the other two stay at +0
  Quaternion::HalfTurn fixed[3];  // the turns of the axes that stay
  uint32_t bits[3]{};             // ... for these angles, bit for bit
  Quaternion yx, z;               // y then x, and z, of the fixed turns

  void Start(Vector3 from, Vector3 to) {
    unsigned turning = 0;
    for (int a = 0; a < 3; ++a) {
      if (from[a] == to[a] && std::isfinite(from[a])) {
        // The frames read from + 0 * eased: `from`, or the other zero when `from` is one.
        float at = from[a] + (to[a] - from[a]);
        fixed[a] = Quaternion::Half(at);
        bits[a] = std::bit_cast<uint32_t>(at);
      } else {
        turning |= 1u << a;
      }
    }
    yx = Quaternion::TurnYX(fixed[0], fixed[1]);
    z = Quaternion::TurnZ(fixed[2]);
    way = turning == 0 ? Way::None
          : turning == 1 ? Way::OnlyX
          : turning == 2 ? Way::OnlyY
          : turning == 4 ? Way::OnlyZ
                         : Way::Any;
    alone = (turning == 1 || turning == 2 || turning == 4);
    for (int a = 0; a < 3; ++a)
      if (!(turning & (1u << a)) && bits[a] != 0) alone = false;
  }
  bool Same(int a, float angle) const { return std::bit_cast<uint32_t>(angle) == bits[a]; }
  // The axis that turns alone, or -1. The angles that stay read `from` + 0 * f at an eased
  // fraction f: +0 while f is finite, except where `from` is -0 and f has its sign bit set;
  // `*signs` gets the sign bit when any of them starts at -0.
  int AloneAxis(Vector3 from, uint32_t* signs) const {
    *signs = 0;
    if (!alone) return -1;
    const int axis = way == Way::OnlyX ? 0 : way == Way::OnlyY ? 1 : 2;
    for (int a = 0; a < 3; ++a)
      if (a != axis && std::bit_cast<uint32_t>(from[a]) != 0) *signs = 0x80000000u;
    return axis;
  }
  Quaternion::HalfTurn Fixed(int a, float angle) const {
    return Same(a, angle) ? fixed[a] : Quaternion::Half(angle);
  }
  Quaternion YX(Vector3 e) const {
    return Same(0, e.x) && Same(1, e.y) ? yx : Quaternion::TurnYX(Fixed(0, e.x), Fixed(1, e.y));
  }
  Quaternion Z(Vector3 e) const { return Same(2, e.z) ? z : Quaternion::TurnZ(Fixed(2, e.z)); }

  Quaternion At(Vector3 e) const {
    switch (way) {
      case Way::OnlyZ:
        if (alone && Same(0, e.x) && Same(1, e.y))
          return Quaternion::TurnAbout(2, Quaternion::Half(e.z));
        return YX(e) * Quaternion::TurnZ(Quaternion::Half(e.z));
      case Way::OnlyY:
        if (alone && Same(0, e.x) && Same(2, e.z))
          return Quaternion::TurnAbout(1, Quaternion::Half(e.y));
        return Quaternion::TurnYX(Fixed(0, e.x), Quaternion::Half(e.y)) * Z(e);
      case Way::OnlyX:
        if (alone && Same(1, e.y) && Same(2, e.z))
          return Quaternion::TurnAbout(0, Quaternion::Half(e.x));
        return Quaternion::TurnYX(Quaternion::Half(e.x), Fixed(1, e.y)) * Z(e);
      case Way::None:
        return YX(e) * Z(e);
      case Way::Any:
        break;
    }
    return Quaternion::Euler(e);
  }
};

// What a tween reads when it starts, ends or meets another one.
struct Cold {
  GameObject* target = nullptr;
  std::shared_ptr<Object::Life> life;  // the target's, for checks around callbacks
  AudioSource* source = nullptr;
  Vector3 captured{};    // From: the values the object had
  Vector3 fromAngles{};  // rotate-from: the given angles, as given
  Turns turns;           // rotations: the turns of the axes that stay
  std::shared_ptr<const Callbacks> callbacks;
  Request request;
};

bool SameCallbacks(const Callbacks* a, const Callbacks* b) {
  if (!a || !b) return a == b;
  return a->onUpdate == b->onUpdate && a->onComplete == b->onComplete &&
         a->hasCompleteTarget == b->hasCompleteTarget &&
         a->completeTargetRaw == b->completeTargetRaw;
}

// True when two requests of the same kind carry the same arguments.
bool SameRequest(Variant va, const Cold& a, Variant vb, const Cold& b) {
  const Request& x = a.request;
  const Request& y = b.request;
  if (va != vb || x.given != y.given) return false;
  if (va == Variant::From && !(a.captured == b.captured)) return false;
  auto same = [&](uint32_t bit, auto p, auto q) { return !(x.given & bit) || p == q; };
  return same(kX, x.axes.x, y.axes.x) && same(kY, x.axes.y, y.axes.y) &&
         same(kZ, x.axes.z, y.axes.z) && same(kPosition, x.position, y.position) &&
         same(kTime, x.time, y.time) && same(kDelay, x.delay, y.delay) &&
         same(kEase, x.ease, y.ease) && same(kLoop, x.loop, y.loop) &&
         same(kLocal, x.local, y.local) && same(kFrom, x.from, y.from) && same(kTo, x.to, y.to) &&
         same(kVolume, x.volume, y.volume) && same(kAudioSource, x.source, y.source) &&
         SameCallbacks(a.callbacks.get(), b.callbacks.get());
}

// Damped wobble of a punch: 0 at both ends, first swing towards the given amount.
float PunchCurve(float v) {
  if (v <= 0 || v >= 1) return 0;
  return std::exp2(-10 * v) * std::sin(v * 2 * kPi / 0.3f);
}

const char* KindName(Kind k, Variant v) {
  switch (k) {
    case Kind::Move:
      return v == Variant::To ? "MoveTo" : (v == Variant::From ? "MoveFrom" : "MoveBy");
    case Kind::Rotate:
      return v == Variant::To ? "RotateTo" : "RotateFrom";
    case Kind::Scale:
      return v == Variant::To ? "ScaleTo" : (v == Variant::From ? "ScaleFrom" : "ScaleAdd");
    case Kind::Value:
      return "ValueTo";
    case Kind::Audio:
      return "AudioTo";
    case Kind::Punch:
      return "PunchScale";
    case Kind::Shake:
      return "ShakePosition";
  }
  return "Tween";
}

}  // namespace

struct TweenSystem::Impl {
  // Tween records in request order, split in two arrays with the same index.
  std::vector<Hot> hot;
  std::vector<Cold> cold;
  // Objects and components freed since the last sweep (tweens of them must not run again).
  std::vector<const Object*> doomed;
  // Euler angles that rotate tweens last wrote, per object and space (0 world, 1 local).
  struct Angles {
    Vector3 value[2]{};
    bool has[2]{};
  };
  std::unordered_map<const Object*, Angles> angles;
  uint32_t random = 0x2545F491u;
  bool anyDead = false;  // records to sweep out at the end of the pass

  float Random11() {
    // xorshift32: a fixed sequence, so headless runs repeat exactly.
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return static_cast<float>(random) / 4294967295.0f * 2.0f - 1.0f;
  }

  // Ends the tweens of freed objects and audio sources. Runs before any tween is touched
  // after a free, so a new object at a freed address never meets the old one's tweens.
  void Sweep() {
    if (doomed.empty()) return;
    std::sort(doomed.begin(), doomed.end());
    auto gone = [&](const Object* o) {
      return o && std::binary_search(doomed.begin(), doomed.end(), o);
    };
    for (size_t i = 0; i < hot.size(); ++i) {
      if (hot[i].phase == Phase::Dead) continue;
      if (gone(cold[i].target) || gone(cold[i].source)) {
        End(i);
        hot[i].tf = nullptr;
      }
    }
    doomed.clear();
  }

  // ---- reading and writing the tweened property ----
  static Vector3 ReadPosition(const Hot& h) {
    return h.local ? h.tf->localPosition() : h.tf->position();
  }
  static void WritePosition(const Hot& h, Vector3 p) {
    if (h.local) {
      h.tf->SetLocalPosition(p);
    } else {
      h.tf->SetPosition(p);
    }
  }
  // The object's Euler angles in 0..360. Where the rotation still stands where a rotate tween
  // left it, the angles that tween wrote are used: the engine's read-back folds x into
  // -90..90 (100, 0, 0 reads as 80, 180, 180), which would hide a turn past 90 degrees.
  Vector3 ReadAngles(const GameObject* target, const Transform* tf, bool local) const {
    Quaternion q = local ? tf->localRotation() : tf->rotation();
    auto found = angles.find(target);
    if (found != angles.end() && found->second.has[local]) {
      Vector3 e = found->second.value[local];
      if (std::fabs(Quaternion::Dot(Quaternion::Euler(e), q)) >= 1 - 1e-6f) {
        return {math::WrapAngle360(e.x), math::WrapAngle360(e.y), math::WrapAngle360(e.z)};
      }
    }
    return q.EulerAngles();
  }
  static void WriteAngles(const Hot& h, Vector3 e) {
    if (h.local) {
      h.tf->SetLocalEulerAngles(e);
    } else {
      h.tf->SetEulerAngles(e);
    }
  }
  void RememberAngles(size_t i, Vector3 e) {
    const Hot& h = hot[i];
    if (h.kind != Kind::Rotate || !h.tf) return;
    auto& a = angles[cold[i].target];
    a.value[h.local] = e;
    a.has[h.local] = true;
  }

  // Ends a tween without completing it (replaced or stopped).
  void Kill(size_t i) {
    if (hot[i].phase == Phase::Running) RememberAngles(i, hot[i].Angles());
    End(i);
  }
  void End(size_t i) {
    hot[i].phase = Phase::Dead;
    anyDead = true;
  }

  [[gnu::always_inline]] static void WriteRotation(const Hot& h, Quaternion q) {
    if (h.local) {
      h.tf->SetLocalRotation(q);
    } else {
      h.tf->SetRotation(q);
    }
  }

  // A turn about axis A alone at the eased fraction f; false when the angles that stay would
  // not read +0 (see Turns::AloneAxis).
  template <int A>
  [[gnu::always_inline]] static bool TurnAlone(Hot& h, float f) {
    h.eased = f;
    if (h.checkStay && (!(f - f == 0) || (std::bit_cast<uint32_t>(f) & h.staySigns) != 0))
      return false;
    WriteRotation(h, Quaternion::TurnAbout(A, Quaternion::Half(h.start[A] + h.delta[A] * f)));
    return true;
  }

  // Sets the property of a move, a scale or a turn about one axis for the fraction v of the
  // way, in 0..1; false for the other kinds, which Apply sets.
  [[gnu::always_inline]] static bool ApplyInline(Hot& h, float v) {
    switch (h.path) {
      case Path::Position:
        WritePosition(h, h.start + h.delta * EaseValueInline(h.ease, v));
        return true;
      case Path::TurnX:
        return TurnAlone<0>(h, EaseValueInline(h.ease, v));
      case Path::TurnY:
        return TurnAlone<1>(h, EaseValueInline(h.ease, v));
      case Path::TurnZ:
        return TurnAlone<2>(h, EaseValueInline(h.ease, v));
      case Path::Scale:
        h.tf->SetLocalScale(h.start + h.delta * EaseValueInline(h.ease, v));
        return true;
      case Path::Turn:
      case Path::Other:
        break;
    }
    return false;
  }

  // Sets the property for the fraction `v` of the way. May call "onupdate".
  void Apply(size_t i, float v) {
    if (!ApplyInline(hot[i], v < 0 ? 0 : (v > 1 ? 1 : v))) ApplyOther(i, v);
  }
  [[gnu::noinline]] void ApplyOther(size_t i, float v) {
    Hot& h = hot[i];
    switch (h.kind) {
      case Kind::Move:
      case Kind::Scale:
        break;
      case Kind::Rotate:
        h.eased = EaseValue(h.ease, v);
        WriteRotation(h, cold[i].turns.At(h.Angles()));
        break;
      case Kind::Audio:
        cold[i].source->SetVolume(h.start.x + (h.end.x - h.start.x) * EaseValue(h.ease, v));
        break;
      case Kind::Punch:
        h.tf->SetLocalScale(h.start + h.end * PunchCurve(v));
        break;
      case Kind::Shake: {
        float left = 1 - v;
        Vector3 off{Random11() * h.end.x * left, Random11() * h.end.y * left,
                    Random11() * h.end.z * left};
        WritePosition(h, h.start + off);
        break;
      }
      case Kind::Value: {
        const auto& cb = cold[i].callbacks;
        if (!cb || cb->onUpdate.empty()) break;
        std::shared_ptr<const Callbacks> keep = cb;  // the call may move the records
        cold[i].target->SendCall(keep->onUpdate,
                                 Arg(h.start.x + (h.end.x - h.start.x) * EaseValue(h.ease, v)));
        break;
      }
    }
  }

  // Reaches the end: exact final values, then "onupdate" (value tweens) and "oncomplete".
  void Complete(size_t i) {
    Hot& h = hot[i];
    switch (h.kind) {
      case Kind::Move:
        WritePosition(h, h.end);
        break;
      case Kind::Rotate:
        WriteAngles(h, h.end);
        break;
      case Kind::Scale:
        h.tf->SetLocalScale(h.end);
        break;
      case Kind::Audio:
        cold[i].source->SetVolume(h.end.x);
        break;
      case Kind::Punch:
        h.tf->SetLocalScale(h.start);
        break;
      case Kind::Shake:
        WritePosition(h, h.start);
        break;
      case Kind::Value:
        break;
    }
    RememberAngles(i, h.end);
    End(i);
    std::shared_ptr<const Callbacks> cb = cold[i].callbacks;
    if (!cb) return;
    // Copies: the calls may add tweens, which moves the records.
    GameObject* target = cold[i].target;
    std::shared_ptr<Object::Life> life = cold[i].life;
    if (h.kind == Kind::Value && !cb->onUpdate.empty()) {
      target->SendCall(cb->onUpdate, Arg(h.end.x));
    }
    if (cb->onComplete.empty()) return;
    GameObject* receiver =
        cb->hasCompleteTarget ? cb->completeTarget.get() : (life->alive ? target : nullptr);
    if (!receiver) {
      Log::Error("Tween oncomplete \"" + cb->onComplete + "\" skipped: its target is gone");
      return;
    }
    receiver->SendCall(cb->onComplete);
  }

  // Advances a running tween by `dt` and sets its property; may complete it.
  void Step(size_t i, double dt) {
    Hot& h = hot[i];
    h.clock += dt;
    if (h.clock >= h.legEnd) {  // the end of a leg; a time of 0 ends at once
      StepPastLegEnd(i);
      return;
    }
    Apply(i, h.Fraction());
  }
  [[gnu::noinline]] void StepPastLegEnd(size_t i) {
    Hot& h = hot[i];
    if (h.span <= 0 || h.loop == LoopType::None) {
      Complete(i);
      return;
    }
    double legs = std::floor((h.clock + kClockEps) / h.span);
    h.clock = std::max(0.0, h.clock - legs * h.span);
    if (h.loop == LoopType::PingPong && std::fmod(legs, 2.0) == 1.0) {
      h.legOrigin = 1 - h.legOrigin;
      h.legWay = -h.legWay;
    }
    Apply(i, h.Fraction());
  }

  // The delay has passed: resolves conflicts, takes the start values and the targets.
  // False when the tween was dropped.
  bool Begin(size_t i) {
    Hot& h = hot[i];
    Cold& c = cold[i];
    if (h.kind != Kind::Value) {
      for (size_t j = 0; j < hot.size(); ++j) {
        if (j == i || hot[j].phase != Phase::Running || hot[j].kind != h.kind ||
            cold[j].target != c.target)
          continue;
        if (h.kind == Kind::Audio && cold[j].source != c.source) continue;
        if (SameRequest(h.variant, c, hot[j].variant, cold[j])) {
          End(i);  // identical to the running one: dropped
          return false;
        }
        Kill(j);  // replaced: never completes
      }
    }
    h.phase = Phase::Running;
    const Request& r = c.request;
    const uint8_t mask = r.AxisMask();
    const Vector3 given = r.Values();
    auto named = [&](Vector3 base, Vector3 values) {
      for (int a = 0; a < 3; ++a)
        if (mask & (1 << a)) base[a] = values[a];
      return base;
    };
    switch (h.kind) {
      case Kind::Move:
      case Kind::Scale:
        h.start = h.kind == Kind::Move ? ReadPosition(h) : h.tf->localScale();
        if (h.variant == Variant::To) h.end = named(h.start, given);
        if (h.variant == Variant::From) h.end = named(h.start, c.captured);
        if (h.variant == Variant::By) h.end = named(h.start, h.start + given);
        break;
      case Kind::Rotate:
        if (h.variant == Variant::From) {
          // From the given numbers as given (not folded into 0..360), back to the angles
          // the object had, the whole way.
          h.start = c.fromAngles;
          h.end = c.captured;
        } else {
          h.start = ReadAngles(c.target, h.tf, h.local);
          h.end = named(h.start, given);
          // Shorter arc; a difference of 180 (give or take the read-back's float noise) is
          // not shifted.
          for (int a = 0; a < 3; ++a) {
            float diff = h.end[a] - h.start[a];
            if (diff > 180 + kHalfTurnSlack) h.end[a] -= 360;
            if (diff < -180 - kHalfTurnSlack) h.end[a] += 360;
          }
        }
        c.turns.Start(h.start, h.end);
        break;
      case Kind::Value:
        h.start = {r.from, 0, 0};
        h.end = {r.to, 0, 0};
        break;
      case Kind::Audio: {
        float now = c.source->volume();
        h.start = {now, 0, 0};
        h.end = {(r.given & kVolume) ? r.volume : now, 0, 0};
        break;
      }
      case Kind::Punch:
        h.start = h.tf->localScale();
        h.end = named(Vector3{}, given);
        break;
      case Kind::Shake:
        h.start = ReadPosition(h);
        h.end = named(Vector3{}, given);
        break;
    }
    h.delta = h.end - h.start;
    h.eased = 0;
    // Linear and sine in-out give a finite fraction with its sign bit clear all the way.
    h.checkStay = !(h.ease == Ease::Linear || h.ease == Ease::InOutSine);
    h.path = Path::Other;
    if (h.kind == Kind::Move) h.path = Path::Position;
    if (h.kind == Kind::Scale) h.path = Path::Scale;
    if (h.kind == Kind::Rotate) {
      const int axis = c.turns.AloneAxis(h.start, &h.staySigns);
      h.path = axis == 0   ? Path::TurnX
               : axis == 1 ? Path::TurnY
               : axis == 2 ? Path::TurnZ
                           : Path::Turn;
    }
    return true;
  }

  size_t Index(const Hot* at) const { return static_cast<size_t>(at - hot.data()); }

  void Pass(float dt) {
    Sweep();
    if (hot.empty() || dt <= 0) return;  // time scale 0: nothing starts or advances
    const uint64_t frame = Runtime::Get().time().frameCount;
    const double time = dt;
    // Tweens requested by callbacks during the pass are appended and start in it. Only the
    // calls out of line can call back; the objects those calls free are swept right after.
    Hot* end = hot.data() + hot.size();
    for (Hot* at = hot.data(); at != end; ++at) {
      Hot& h = *at;
      const double step = h.frame == frame ? 0.0 : time;
      if (h.phase == Phase::Running) {
        h.clock += step;
        // The common kinds within a leg (so the fraction is in 0..1).
        if (h.clock < h.legEnd && ApplyInline(h, h.Fraction())) continue;
      } else if (h.phase == Phase::Waiting) {
        h.clock += step;
        if (h.clock < h.delay - kClockEps) continue;
      } else {
        continue;
      }
      // Out of line: the calls may request tweens, which moves the records, and free objects.
      const size_t i = Index(at);
      if (h.phase == Phase::Waiting) {
        h.clock = std::max(0.0, h.clock - h.delay);  // the rest of the frame runs the tween
        if (Begin(i)) Step(i, 0);
      } else if (h.clock < h.legEnd) {
        ApplyOther(i, h.Fraction());
      } else {
        StepPastLegEnd(i);
      }
      if (!doomed.empty()) Sweep();  // a callback freed objects
      at = hot.data() + i;
      end = hot.data() + hot.size();
    }
    Compact();
  }

  void Compact() {
    if (!anyDead) return;
    anyDead = false;
    size_t w = 0;
    for (size_t i = 0; i < hot.size(); ++i) {
      if (hot[i].phase == Phase::Dead) continue;
      if (w != i) {
        hot[w] = hot[i];
        cold[w] = std::move(cold[i]);
      }
      ++w;
    }
    hot.resize(w);
    cold.resize(w);
  }

  // ---- requests ----
  static Request Parse(const TweenArgs& args, const char* api) {
    Request r;
    for (const auto& [key, v] : args.items()) ReadArgument(key, v, api, r);
    if (!(r.time >= 0)) r.time = 0;  // negative or not a number: at once
    if (!(r.delay >= 0)) r.delay = 0;
    return r;
  }

  static void WrongType(const char* api, const std::string& key, const char* want,
                        const TweenValue& v) {
    Log::Warning(std::string("Tween.") + api + ": \"" + key + "\" wants " + want + ", got " +
                 v.TypeName() + "; ignored");
  }

  // One argument of a request into `r`; a value of the wrong type or an unknown key is a
  // warning line and leaves `r` as it was.
  static void ReadArgument(const std::string& key, const TweenValue& v, const char* api,
                           Request& r) {
    using T = TweenValue::Type;
    // Runs `set` and marks the key given when the value has `type`.
    auto typed = [&](T type, const char* want, uint32_t bit, auto&& set) {
      if (v.type() != type) return WrongType(api, key, want, v);
      set();
      r.given |= bit;
    };
    auto number = [&](uint32_t bit, float& out) {
      typed(T::Number, "a number", bit, [&] { out = v.number(); });
    };
    if (key == "x") {
      number(kX, r.axes.x);
    } else if (key == "y") {
      number(kY, r.axes.y);
    } else if (key == "z") {
      number(kZ, r.axes.z);
    } else if (key == "position") {
      typed(T::Vector, "a vector", kPosition, [&] { r.position = v.vector(); });
    } else if (key == "time") {
      number(kTime, r.time);
    } else if (key == "delay") {
      number(kDelay, r.delay);
    } else if (key == "from") {
      number(kFrom, r.from);
    } else if (key == "to") {
      number(kTo, r.to);
    } else if (key == "volume") {
      number(kVolume, r.volume);
    } else if (key == "easetype") {
      ReadEase(v, api, r);
    } else if (key == "looptype") {
      ReadLoop(v, api, r);
    } else if (key == "islocal") {
      typed(T::Bool, "true or false", kLocal, [&] { r.local = v.flag(); });
    } else if (key == "onupdate" || key == "oncomplete") {
      typed(T::Text, "a method name", key == "onupdate" ? kOnUpdate : kOnComplete, [] {});
    } else if (key == "oncompletetarget") {
      typed(T::Object, "an object", kOnCompleteTarget, [] {});
    } else if (key == "audiosource") {
      typed(T::Audio, "an audio source", kAudioSource, [&] { r.source = v.audio(); });
    } else {
      Log::Warning(std::string("Tween.") + api + ": unknown argument \"" + key + "\" ignored");
    }
  }

  // An ease given as such or by name; an unknown name falls back to ease-out exponential.
  static void ReadEase(const TweenValue& v, const char* api, Request& r) {
    using T = TweenValue::Type;
    if (v.type() == T::Ease) {
      r.ease = v.ease();
    } else if (v.type() != T::Text) {
      WrongType(api, "easetype", "an ease", v);
      return;
    } else if (!ParseEase(v.text(), &r.ease)) {
      Log::Warning(std::string("Tween.") + api + ": unknown ease \"" + v.text() +
                   "\"; easeOutExpo used");
      r.ease = Ease::OutExpo;
    }
    r.given |= kEase;
  }

  // A loop type given as such or by name; an unknown name falls back to none.
  static void ReadLoop(const TweenValue& v, const char* api, Request& r) {
    using T = TweenValue::Type;
    if (v.type() == T::Loop) {
      r.loop = v.loop();
    } else if (v.type() != T::Text) {
      WrongType(api, "looptype", "a loop type", v);
      return;
    } else if (!ParseLoopType(v.text(), &r.loop)) {
      Log::Warning(std::string("Tween.") + api + ": unknown loop type \"" + v.text() +
                   "\"; none used");
      r.loop = LoopType::None;
    }
    r.given |= kLoop;
  }

  static std::shared_ptr<const Callbacks> ParseCallbacks(const TweenArgs& args, uint32_t given) {
    if (!(given & (kOnUpdate | kOnComplete))) return nullptr;
    auto cb = std::make_shared<Callbacks>();
    if (given & kOnUpdate) cb->onUpdate = args.Find("onupdate")->text();
    if (given & kOnComplete) cb->onComplete = args.Find("oncomplete")->text();
    if (given & kOnCompleteTarget) {
      cb->hasCompleteTarget = true;
      cb->completeTargetRaw = args.Find("oncompletetarget")->object();
      cb->completeTarget.Reset(cb->completeTargetRaw);
    }
    return cb;
  }

  void Launch(Kind kind, Variant variant, GameObject* target, const TweenArgs& args) {
    const char* api = KindName(kind, variant);
    if (!target || !target->IsAlive()) {
      throw ScriptError(std::string("Tween.") + api + ": the object to tween is empty");
    }
    Sweep();
    Hot h;
    Cold c;
    h.kind = kind;
    h.variant = variant;
    c.request = Parse(args, api);
    const Request& r = c.request;
    c.callbacks = ParseCallbacks(args, r.given);
    h.loop = r.loop;
    h.ease = r.ease;
    h.local = kind == Kind::Scale || kind == Kind::Punch ? true : r.local;
    h.span = r.time;
    h.legEnd = h.span - kClockEps;
    h.delay = r.delay;
    h.tf = &target->transform();
    h.frame = Runtime::Get().time().frameCount;
    c.target = target;
    c.life = target->life();

    if (kind == Kind::Audio) {
      AudioSource* s = r.source ? r.source : target->GetComponent<AudioSource>();
      if (!s || !s->IsAlive()) {
        Log::Error(std::string("Tween.AudioTo: '") + target->name() + "' has no audio source");
        return;
      }
      c.source = s;
    }
    if (variant == Variant::From) {
      // The given values take effect at once; the tween goes back to the values it had.
      const uint8_t mask = r.AxisMask();
      const Vector3 given = r.Values();
      auto named = [&](Vector3 base) {
        for (int a = 0; a < 3; ++a)
          if (mask & (1 << a)) base[a] = given[a];
        return base;
      };
      if (kind == Kind::Move) {
        c.captured = ReadPosition(h);
        WritePosition(h, named(c.captured));
      } else if (kind == Kind::Scale) {
        c.captured = h.tf->localScale();
        h.tf->SetLocalScale(named(c.captured));
      } else if (kind == Kind::Rotate) {
        c.captured = ReadAngles(target, h.tf, h.local);
        c.fromAngles = named(c.captured);
        WriteAngles(h, c.fromAngles);
      }
    }
    hot.push_back(h);
    cold.push_back(std::move(c));
  }
};

// ---------------------------------------------------------------- TweenSystem

TweenSystem::TweenSystem() : impl_(std::make_unique<Impl>()) {}
TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Get() {
  static TweenSystem* system = [] {
    auto* s = new TweenSystem();  // never destroyed, like the runtime
    Runtime::Get().AddSystem(s);
    return s;
  }();
  return *system;
}

void TweenSystem::AfterRoutines(float dt) { impl_->Pass(dt); }

void TweenSystem::OnDestroyed(Object* o) {
  if (!impl_->hot.empty()) impl_->doomed.push_back(o);
  if (!impl_->angles.empty()) impl_->angles.erase(o);
}

void TweenSystem::OnReset() {
  impl_->hot.clear();
  impl_->cold.clear();
  impl_->doomed.clear();
  impl_->angles.clear();
  impl_->anyDead = false;
  impl_->random = 0x2545F491u;
}

size_t TweenSystem::size() const { return impl_->hot.size(); }

// ---------------------------------------------------------------- Tween

namespace {
void Launch(Kind kind, Variant variant, GameObject* target, const TweenArgs& args) {
  TweenSystem::Get().impl().Launch(kind, variant, target, args);
}
}  // namespace

void Tween::MoveTo(GameObject* t, const TweenArgs& a) { Launch(Kind::Move, Variant::To, t, a); }
void Tween::MoveFrom(GameObject* t, const TweenArgs& a) { Launch(Kind::Move, Variant::From, t, a); }
void Tween::MoveBy(GameObject* t, const TweenArgs& a) { Launch(Kind::Move, Variant::By, t, a); }
void Tween::RotateTo(GameObject* t, const TweenArgs& a) { Launch(Kind::Rotate, Variant::To, t, a); }
void Tween::RotateFrom(GameObject* t, const TweenArgs& a) {
  Launch(Kind::Rotate, Variant::From, t, a);
}
void Tween::ScaleTo(GameObject* t, const TweenArgs& a) { Launch(Kind::Scale, Variant::To, t, a); }
void Tween::ScaleFrom(GameObject* t, const TweenArgs& a) {
  Launch(Kind::Scale, Variant::From, t, a);
}
void Tween::ScaleAdd(GameObject* t, const TweenArgs& a) { Launch(Kind::Scale, Variant::By, t, a); }
void Tween::ValueTo(GameObject* t, const TweenArgs& a) { Launch(Kind::Value, Variant::To, t, a); }
void Tween::AudioTo(GameObject* t, const TweenArgs& a) { Launch(Kind::Audio, Variant::To, t, a); }
void Tween::PunchScale(GameObject* t, const TweenArgs& a) {
  Launch(Kind::Punch, Variant::To, t, a);
}
void Tween::ShakePosition(GameObject* t, const TweenArgs& a) {
  Launch(Kind::Shake, Variant::To, t, a);
}

void Tween::Stop(GameObject* target) {
  if (!target) throw ScriptError("Tween.Stop: the object is empty");
  auto& impl = TweenSystem::Get().impl();
  impl.Sweep();
  for (size_t i = 0; i < impl.hot.size(); ++i)
    if (impl.cold[i].target == target && impl.hot[i].phase != Phase::Dead) impl.Kill(i);
}

int Tween::Count(GameObject* target) {
  auto& impl = TweenSystem::Get().impl();
  impl.Sweep();
  int n = 0;
  for (size_t i = 0; i < impl.hot.size(); ++i)
    if (impl.cold[i].target == target && impl.hot[i].phase != Phase::Dead) ++n;
  return n;
}

}  // namespace engine
