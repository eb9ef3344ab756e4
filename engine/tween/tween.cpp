#include "engine/tween/tween.h"

#include <algorithm>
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
};

struct Item {
  // Read every frame.
  Phase phase = Phase::Waiting;
  Kind kind = Kind::Move;
  Variant variant = Variant::To;
  LoopType loop = LoopType::None;
  Ease ease = Ease::OutExpo;
  bool local = false;
  bool reverse = false;  // ping-pong: on the way back
  bool wrote = false;    // has set its property at least once
  float delay = 0, time = 1;
  double clock = 0;  // waiting: since the request; running: since the start
  uint64_t frame = 0;  // frame of the request: that frame adds no time
  Vector3 start{}, end{}, current{};
  Transform* tf = nullptr;
  const Object::Life* life = nullptr;  // the target's; kept alive by `lifeRef`
  // Read at start, end and conflicts.
  GameObject* target = nullptr;
  std::shared_ptr<Object::Life> lifeRef;
  Ref<AudioSource> source;
  Vector3 captured{};  // From: the values the object had; rotate-from: also `fromAngles`
  Vector3 fromAngles{};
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
bool SameRequest(const Item& a, const Item& b) {
  const Request& x = a.request;
  const Request& y = b.request;
  if (a.variant != b.variant || x.given != y.given) return false;
  if (a.variant == Variant::From && !(a.captured == b.captured)) return false;
  auto same = [&](uint32_t bit, auto p, auto q) { return !(x.given & bit) || p == q; };
  return same(kX, x.axes.x, y.axes.x) && same(kY, x.axes.y, y.axes.y) &&
         same(kZ, x.axes.z, y.axes.z) && same(kPosition, x.position, y.position) &&
         same(kTime, x.time, y.time) && same(kDelay, x.delay, y.delay) &&
         same(kEase, x.ease, y.ease) && same(kLoop, x.loop, y.loop) &&
         same(kLocal, x.local, y.local) && same(kFrom, x.from, y.from) &&
         same(kTo, x.to, y.to) && same(kVolume, x.volume, y.volume) &&
         same(kAudioSource, x.source, y.source) &&
         SameCallbacks(a.callbacks.get(), b.callbacks.get());
}

// Damped wobble of a punch: 0 at both ends, first swing towards the given amount.
float PunchCurve(float v) {
  if (v <= 0 || v >= 1) return 0;
  return std::exp2(-10 * v) * std::sin(v * 2 * kPi / 0.3f);
}

const char* KindName(Kind k, Variant v) {
  switch (k) {
    case Kind::Move: return v == Variant::To ? "MoveTo" : (v == Variant::From ? "MoveFrom" : "MoveBy");
    case Kind::Rotate: return v == Variant::To ? "RotateTo" : "RotateFrom";
    case Kind::Scale:
      return v == Variant::To ? "ScaleTo" : (v == Variant::From ? "ScaleFrom" : "ScaleAdd");
    case Kind::Value: return "ValueTo";
    case Kind::Audio: return "AudioTo";
    case Kind::Punch: return "PunchScale";
    case Kind::Shake: return "ShakePosition";
  }
  return "Tween";
}

}  // namespace

struct TweenSystem::Impl {
  std::vector<Item> items;
  // Euler angles that rotate tweens last wrote, per object and space (0 world, 1 local).
  struct Angles {
    Vector3 value[2]{};
    bool has[2]{};
  };
  std::unordered_map<const Object*, Angles> angles;
  uint32_t random = 0x2545F491u;

  float Random11() {
    // xorshift32: a fixed sequence, so headless runs repeat exactly.
    random ^= random << 13;
    random ^= random >> 17;
    random ^= random << 5;
    return static_cast<float>(random) / 4294967295.0f * 2.0f - 1.0f;
  }

  static bool Live(const Item& it) { return it.phase != Phase::Dead && it.life->alive; }

  // ---- reading and writing the tweened property ----
  static Vector3 ReadPosition(const Item& it) {
    return it.local ? it.tf->localPosition() : it.tf->position();
  }
  static void WritePosition(Item& it, Vector3 p) {
    if (it.local) {
      it.tf->SetLocalPosition(p);
    } else {
      it.tf->SetPosition(p);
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
        return {Mathf::WrapAngle360(e.x), Mathf::WrapAngle360(e.y), Mathf::WrapAngle360(e.z)};
      }
    }
    return q.EulerAngles();
  }
  static void WriteAngles(Item& it, Vector3 e) {
    if (it.local) {
      it.tf->SetLocalEulerAngles(e);
    } else {
      it.tf->SetEulerAngles(e);
    }
  }
  void RememberAngles(const Item& it) {
    if (it.kind != Kind::Rotate || !it.wrote || !it.life->alive) return;
    auto& a = angles[it.target];
    a.value[it.local] = it.current;
    a.has[it.local] = true;
  }

  // Ends a tween without completing it (replaced or stopped).
  void Kill(Item& it) {
    if (it.phase == Phase::Running) RememberAngles(it);
    it.phase = Phase::Dead;
  }

  // Sets the property for the eased fraction of fraction `v`. May call "onupdate".
  void Apply(size_t i, float v) {
    Item& it = items[i];
    float f = EaseValue(it.ease, v);
    Vector3 value = it.start + (it.end - it.start) * f;
    it.wrote = true;
    switch (it.kind) {
      case Kind::Move: WritePosition(it, value); break;
      case Kind::Rotate:
        it.current = value;
        WriteAngles(it, value);
        break;
      case Kind::Scale: it.tf->SetLocalScale(value); break;
      case Kind::Audio:
        if (AudioSource* s = it.source.get()) s->SetVolume(value.x);
        break;
      case Kind::Punch: it.tf->SetLocalScale(it.start + it.end * PunchCurve(v)); break;
      case Kind::Shake: {
        float left = 1 - v;
        Vector3 off{Random11() * it.end.x * left, Random11() * it.end.y * left,
                    Random11() * it.end.z * left};
        WritePosition(it, it.start + off);
        break;
      }
      case Kind::Value: CallUpdate(i, value.x); break;
    }
  }

  void CallUpdate(size_t i, float value) {
    Item& it = items[i];
    if (!it.callbacks || it.callbacks->onUpdate.empty()) return;
    std::shared_ptr<const Callbacks> cb = it.callbacks;  // the call may move `it`
    it.target->SendMessage(cb->onUpdate, Arg(value));
  }

  // Reaches the end: exact final values, then "onupdate" (value tweens) and "oncomplete".
  void Complete(size_t i) {
    Item& it = items[i];
    it.wrote = true;
    switch (it.kind) {
      case Kind::Move: WritePosition(it, it.end); break;
      case Kind::Rotate:
        it.current = it.end;
        WriteAngles(it, it.end);
        break;
      case Kind::Scale: it.tf->SetLocalScale(it.end); break;
      case Kind::Audio:
        if (AudioSource* s = it.source.get()) s->SetVolume(it.end.x);
        break;
      case Kind::Punch: it.tf->SetLocalScale(it.start); break;
      case Kind::Shake: WritePosition(it, it.start); break;
      case Kind::Value: break;
    }
    RememberAngles(it);
    it.phase = Phase::Dead;
    std::shared_ptr<const Callbacks> cb = it.callbacks;
    if (!cb) return;
    GameObject* target = it.target;
    std::shared_ptr<Object::Life> life = it.lifeRef;
    if (it.kind == Kind::Value && !cb->onUpdate.empty()) {
      target->SendMessage(cb->onUpdate, Arg(it.end.x));
      if (!life->alive) return;
    }
    if (cb->onComplete.empty()) return;
    GameObject* receiver = cb->hasCompleteTarget ? cb->completeTarget.get() : target;
    if (!receiver) {
      Log::Error("Tween oncomplete \"" + cb->onComplete + "\" skipped: its target is gone");
      return;
    }
    receiver->SendMessage(cb->onComplete);
  }

  // Advances a running tween by `dt` and sets its property; may complete it.
  void Step(size_t i, float dt) {
    Item& it = items[i];
    it.clock += dt;
    if (it.time <= 0) {
      Complete(i);
      return;
    }
    double time = it.time;
    switch (it.loop) {
      case LoopType::None:
        if (it.clock >= time - kClockEps) {
          Complete(i);
          return;
        }
        break;
      case LoopType::Loop:
        if (it.clock >= time - kClockEps) {
          it.clock = std::max(0.0, it.clock - time * std::floor((it.clock + kClockEps) / time));
        }
        break;
      case LoopType::PingPong:
        if (it.clock >= time - kClockEps) {
          double legs = std::floor((it.clock + kClockEps) / time);
          it.clock = std::max(0.0, it.clock - legs * time);
          if (std::fmod(legs, 2.0) == 1.0) it.reverse = !it.reverse;
        }
        break;
    }
    float v = static_cast<float>(it.clock / time);
    Apply(i, it.reverse ? 1 - v : v);
  }

  // The delay has passed: resolves conflicts, takes the start values and the targets.
  // False when the tween was dropped.
  bool Begin(size_t i) {
    Item& it = items[i];
    if (it.kind != Kind::Value) {
      for (size_t j = 0; j < items.size(); ++j) {
        Item& other = items[j];
        if (j == i || other.phase != Phase::Running || other.target != it.target ||
            other.kind != it.kind || !other.life->alive)
          continue;
        if (it.kind == Kind::Audio && other.source.get() != it.source.get()) continue;
        if (SameRequest(it, other)) {
          it.phase = Phase::Dead;  // identical to the running one: dropped
          return false;
        }
        Kill(other);  // replaced: never completes
      }
    }
    it.phase = Phase::Running;
    const Request& r = it.request;
    uint8_t mask = r.AxisMask();
    auto named = [&](Vector3 base, Vector3 given) {
      for (int a = 0; a < 3; ++a)
        if (mask & (1 << a)) base[a] = given[a];
      return base;
    };
    Vector3 given = (r.given & kPosition) ? r.position : r.axes;
    if (r.given & kPosition) {
      for (int a = 0; a < 3; ++a)
        if (r.given & (1u << a)) given[a] = r.axes[a];
    }
    switch (it.kind) {
      case Kind::Move:
        it.start = ReadPosition(it);
        if (it.variant == Variant::To) it.end = named(it.start, given);
        if (it.variant == Variant::From) it.end = named(it.start, it.captured);
        if (it.variant == Variant::By) it.end = named(it.start, it.start + given);
        break;
      case Kind::Rotate:
        if (it.variant == Variant::From) {
          // From the given numbers as given (not folded into 0..360), back to the angles
          // the object had, the whole way.
          it.start = it.fromAngles;
          it.end = it.captured;
        } else {
          it.start = ReadAngles(it.target, it.tf, it.local);
          it.end = named(it.start, given);
          // Shorter arc; a difference of 180 (give or take the read-back's float noise) is
          // not shifted.
          for (int a = 0; a < 3; ++a) {
            float diff = it.end[a] - it.start[a];
            if (diff > 180 + kHalfTurnSlack) it.end[a] -= 360;
            if (diff < -180 - kHalfTurnSlack) it.end[a] += 360;
          }
        }
        it.current = it.start;
        break;
      case Kind::Scale:
        it.start = it.tf->localScale();
        if (it.variant == Variant::To) it.end = named(it.start, given);
        if (it.variant == Variant::From) it.end = named(it.start, it.captured);
        if (it.variant == Variant::By) it.end = named(it.start, it.start + given);
        break;
      case Kind::Value:
        it.start = {r.from, 0, 0};
        it.end = {r.to, 0, 0};
        break;
      case Kind::Audio: {
        AudioSource* s = it.source.get();
        float now = s ? s->volume() : 0;
        it.start = {now, 0, 0};
        it.end = {(r.given & kVolume) ? r.volume : now, 0, 0};
        break;
      }
      case Kind::Punch:
        it.start = it.tf->localScale();
        it.end = named(Vector3{}, given);
        break;
      case Kind::Shake:
        it.start = ReadPosition(it);
        it.end = named(Vector3{}, given);
        break;
    }
    return true;
  }

  void Pass(float dt) {
    if (items.empty() || dt <= 0) return;  // time scale 0: nothing starts or advances
    uint64_t frame = Runtime::Get().time().frameCount;
    // Tweens requested by callbacks during the pass are appended and start in it.
    for (size_t i = 0; i < items.size(); ++i) {
      Item& it = items[i];
      if (it.phase == Phase::Dead) continue;
      if (!it.life->alive || (it.kind == Kind::Audio && !it.source)) {
        it.phase = Phase::Dead;  // dies with its object (or its audio source)
        continue;
      }
      float step = it.frame == frame ? 0.0f : dt;
      if (it.phase == Phase::Running) {
        Step(i, step);
        continue;
      }
      it.clock += step;
      if (it.clock < it.delay - kClockEps) continue;
      it.clock = std::max(0.0, it.clock - it.delay);  // the rest of the frame runs the tween
      if (Begin(i)) Step(i, 0);
    }
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const Item& it) { return it.phase == Phase::Dead; }),
                items.end());
  }

  // ---- requests ----
  static Request Parse(const TweenArgs& args, const char* api) {
    Request r;
    auto wrong = [&](const std::string& key, const char* want, const TweenValue& v) {
      Log::Warning(std::string("Tween.") + api + ": \"" + key + "\" wants " + want + ", got " +
                   v.TypeName() + "; ignored");
    };
    for (const auto& [key, v] : args.items()) {
      using T = TweenValue::Type;
      auto number = [&](uint32_t bit, float& out) {
        if (v.type() != T::Number) return wrong(key, "a number", v);
        out = v.number();
        r.given |= bit;
      };
      if (key == "x") {
        number(kX, r.axes.x);
      } else if (key == "y") {
        number(kY, r.axes.y);
      } else if (key == "z") {
        number(kZ, r.axes.z);
      } else if (key == "position") {
        if (v.type() != T::Vector) {
          wrong(key, "a vector", v);
          continue;
        }
        r.position = v.vector();
        r.given |= kPosition;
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
        if (v.type() == T::Ease) {
          r.ease = v.ease();
        } else if (v.type() != T::Text) {
          wrong(key, "an ease", v);
          continue;
        } else if (!ParseEase(v.text(), &r.ease)) {
          Log::Warning(std::string("Tween.") + api + ": unknown ease \"" + v.text() +
                       "\"; easeOutExpo used");
          r.ease = Ease::OutExpo;
        }
        r.given |= kEase;
      } else if (key == "looptype") {
        if (v.type() == T::Loop) {
          r.loop = v.loop();
        } else if (v.type() != T::Text) {
          wrong(key, "a loop type", v);
          continue;
        } else if (!ParseLoopType(v.text(), &r.loop)) {
          Log::Warning(std::string("Tween.") + api + ": unknown loop type \"" + v.text() +
                       "\"; none used");
          r.loop = LoopType::None;
        }
        r.given |= kLoop;
      } else if (key == "islocal") {
        if (v.type() != T::Bool) {
          wrong(key, "true or false", v);
          continue;
        }
        r.local = v.flag();
        r.given |= kLocal;
      } else if (key == "onupdate" || key == "oncomplete") {
        if (v.type() != T::Text) {
          wrong(key, "a method name", v);
          continue;
        }
        r.given |= key == "onupdate" ? kOnUpdate : kOnComplete;
      } else if (key == "oncompletetarget") {
        if (v.type() != T::Object) {
          wrong(key, "an object", v);
          continue;
        }
        r.given |= kOnCompleteTarget;
      } else if (key == "audiosource") {
        if (v.type() != T::Audio) {
          wrong(key, "an audio source", v);
          continue;
        }
        r.source = v.audio();
        r.given |= kAudioSource;
      } else {
        Log::Warning(std::string("Tween.") + api + ": unknown argument \"" + key + "\" ignored");
      }
    }
    if (!(r.time >= 0)) r.time = 0;  // negative or not a number: at once
    if (!(r.delay >= 0)) r.delay = 0;
    return r;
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
    Item it;
    it.kind = kind;
    it.variant = variant;
    it.request = Parse(args, api);
    const Request& r = it.request;
    it.callbacks = ParseCallbacks(args, r.given);
    it.loop = r.loop;
    it.ease = r.ease;
    it.local = kind == Kind::Scale || kind == Kind::Punch ? true : r.local;
    it.time = r.time;
    it.delay = r.delay;
    it.target = target;
    it.tf = &target->transform();
    it.lifeRef = target->life();
    it.life = it.lifeRef.get();
    it.frame = Runtime::Get().time().frameCount;

    if (kind == Kind::Audio) {
      AudioSource* s = r.source ? r.source : target->GetComponent<AudioSource>();
      if (!s || !s->IsAlive()) {
        Log::Error(std::string("Tween.AudioTo: '") + target->name() + "' has no audio source");
        return;
      }
      it.source.Reset(s);
    }
    if (variant == Variant::From) {
      // The given values take effect at once; the tween goes back to the values it had.
      uint8_t mask = r.AxisMask();
      Vector3 given = (r.given & kPosition) ? r.position : r.axes;
      if (r.given & kPosition) {
        for (int a = 0; a < 3; ++a)
          if (r.given & (1u << a)) given[a] = r.axes[a];
      }
      auto named = [&](Vector3 base) {
        for (int a = 0; a < 3; ++a)
          if (mask & (1 << a)) base[a] = given[a];
        return base;
      };
      if (kind == Kind::Move) {
        it.captured = ReadPosition(it);
        WritePosition(it, named(it.captured));
      } else if (kind == Kind::Scale) {
        it.captured = it.tf->localScale();
        it.tf->SetLocalScale(named(it.captured));
      } else if (kind == Kind::Rotate) {
        it.captured = ReadAngles(target, it.tf, it.local);
        it.fromAngles = named(it.captured);
        WriteAngles(it, it.fromAngles);
      }
    }
    items.push_back(std::move(it));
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
  if (!impl_->angles.empty()) impl_->angles.erase(o);
}

void TweenSystem::OnReset() {
  impl_->items.clear();
  impl_->angles.clear();
  impl_->random = 0x2545F491u;
}

size_t TweenSystem::size() const { return impl_->items.size(); }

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
  for (auto& it : impl.items)
    if (it.target == target && TweenSystem::Impl::Live(it)) impl.Kill(it);
}

int Tween::Count(GameObject* target) {
  int n = 0;
  for (const auto& it : TweenSystem::Get().impl().items)
    if (it.target == target && TweenSystem::Impl::Live(it)) ++n;
  return n;
}

}  // namespace engine
