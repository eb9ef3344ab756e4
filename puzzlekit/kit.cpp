/*
 * Holds the helpers the kit objects share: recognising the ball, reaching the managers, and small
 * sums for timing, angles and distance. Scene and Game read the published instance and, when it is
 * empty, pass through ReportMissing, which logs once per pair of manager and reader. Locked builds
 * on Scene, so a missing manager freezes its callers as well as being reported.
 */
#include "puzzlekit/kit.h"

#include <charconv>
#include <set>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "puzzlekit/mk_game_manager.h"
#include "puzzlekit/mk_scene_manager.h"

namespace kit {

namespace {

// Readers that have already reported a missing manager; forgotten at every runtime reset.
class MissingReports final : public engine::EngineSystem {
 public:
  MissingReports() { engine::Runtime::Get().AddSystem(this); }
  // True the first time a reader reports this manager missing.
  bool First(const std::string& key) { return seen_.insert(key).second; }
  void OnReset() override { seen_.clear(); }

 private:
  std::set<std::string> seen_;
};

MissingReports& Reports() {
  // Created on first use and not deleted, so the pointer handed to the runtime stays valid until
  // the process ends.
  static MissingReports* r = new MissingReports();
  return *r;
}

void ReportMissing(const char* manager, const char* reader) {
  if (Reports().First(std::string(manager) + "|" + reader)) {
    engine::Log::Error(std::string(reader) + ": no " + manager +
                       " in the scene; the kit object does nothing");
  }
}

}  // namespace

bool IsKitBall(const engine::GameObject* g) {
  // A substring match: a name such as "IPPlayer 2" counts as the ball too.
  return g && g->name().find(kBallName) != std::string::npos;
}

bool IsKitBall(const engine::Collider* c) { return c && IsKitBall(&c->gameObject()); }

MKSceneManager* Scene(const char* reader) {
  MKSceneManager* s = MKSceneManager::instance.get();
  if (!s) ReportMissing("MKSceneManager", reader);
  return s;
}

MKGameManager* Game(const char* reader) {
  MKGameManager* g = MKGameManager::instance.get();
  if (!g) ReportMissing("MKGameManager", reader);
  return g;
}

bool Locked(const char* reader) {
  MKSceneManager* s = Scene(reader);
  // After a false result the caller may use MKSceneManager::instance without a null check, as
  // MKPlayer::Update does.
  return !s || s->inputLocked;
}

float Progress(float timer, float duration) {
  // Written as a negated test so that a NaN duration also counts as done, and no division by zero
  // follows.
  if (!(duration > 0)) return 1.0f;
  return engine::math::Clamp(timer / duration, 0.0f, 1.0f);
}

engine::Vector3 Flat(engine::Vector3 v) { return engine::Vector3(v.x, 0, v.z).Normalized(); }

float HalfHeight(const engine::GameObject& g) {
  auto* c = g.GetComponent<engine::Collider>();
  return c ? c->bounds().extents.y : 0.0f;
}

void Play(engine::AudioSource* source) {
  if (source) source->Play();
}

std::string Decimal(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the length comes from r.ptr.
  return std::string(buf, r.ptr);
}

// 270 becomes -90, while 180 stays 180.
float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

engine::GameObject* BodyObject(const engine::Collision& c) {
  // A body may own colliders on child objects; this gives the object that moves, not the child
  // that was touched.
  if (c.rigidbody) return &c.rigidbody->gameObject();
  return c.gameObject;
}

bool Arrived(engine::Vector3 a, engine::Vector3 b) {
  return (a - b).SqrMagnitude() < 9.9999994e-11f;
}

}  // namespace kit
