// The course: a level-sized frame measured on the same ball course that another engine was
// measured on (bench/data/level-*.json). A ball steered along 200 tiles over 200 static boxes,
// 60 kinematic obstacles moved by ping-pong tweens and 50 trigger volumes; frames of 1/60 s,
// fixed steps of 0.02 s. Variants take parts away to show where a frame's cost goes.
//
// Per frame it reports the time, the heap allocations (operator new, which the physics world's
// pool of Bullet's blocks draws on too) and the trigger entries of the ball and of everything
// else (obstacles entering triggers); and how far along the course the ball got: the furthest
// tile it reached and the furthest x, which the other engine's run reaches too (57 to 69 on
// the full course).
//
//   bench_course                        Google Benchmark over every variant
//   bench_course --play VARIANT FRAMES  warm up, play FRAMES frames and exit (bench/icount)
#include <benchmark/benchmark.h>

// The counting operator new below pairs with free() on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

// ---------------------------------------------------------------- heap allocations

size_t g_allocs = 0;

void* CountedAlloc(size_t n) {
  ++g_allocs;
  return std::malloc(n ? n : 1);
}

// ---------------------------------------------------------------- the level files

struct Box {
  Vector3 pos, ext;
};
struct Obstacle {
  Vector3 pos, ext, off, a, b;
  bool rotation = false;
  float dur = 1, seek = 0;
};
struct Trigger {
  Vector3 pos, ext;  // a box, or a sphere of `radius` when that is given (coins)
  float radius = 0;
  std::string kind;
  int idx = 0;
};
struct Level {
  bool hasBall = false;
  Vector3 ballPos, ballV0;
  std::vector<Vector3> path, dirs;
  std::vector<Box> statics;
  std::vector<Obstacle> kin;
  std::vector<Trigger> trig;
};

Vector3 V(const nlohmann::json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }

Level LoadLevel(const std::string& file) {
  std::ifstream in(std::string(BALLGAME_BENCH_DATA_DIR) + "/" + file);
  if (!in) {
    std::fprintf(stderr, "bench_course: cannot read %s\n", file.c_str());
    std::exit(2);
  }
  nlohmann::json j = nlohmann::json::parse(in);
  Level l;
  if (j["ball"].is_object()) {
    l.hasBall = true;
    l.ballPos = V(j["ball"]["pos"]);
    l.ballV0 = V(j["ball"]["v0"]);
  }
  for (auto& p : j["path"]) l.path.push_back(V(p));
  for (auto& d : j["dirs"]) l.dirs.push_back(V(d));
  for (auto& s : j["static"]) l.statics.push_back({V(s["pos"]), V(s["ext"])});
  for (auto& k : j["kin"]) {
    Obstacle o;
    o.pos = V(k["pos"]);
    o.ext = V(k["ext"]);
    o.off = V(k["off"]);
    o.a = V(k["a"]);
    o.b = V(k["b"]);
    o.rotation = k["prop"] != "translation";
    o.dur = k["dur"].get<float>();
    o.seek = k["seek"].get<float>();
    l.kin.push_back(o);
  }
  for (auto& t : j["trig"]) {
    Trigger k;
    k.pos = V(t["pos"]);
    if (t.contains("radius")) {
      k.radius = t["radius"].get<float>();
    } else {
      k.ext = V(t["ext"]);
    }
    k.kind = t["kind"].get<std::string>();
    k.idx = t["idx"].get<int>();
    l.trig.push_back(k);
  }
  return l;
}

// ---------------------------------------------------------------- the variants

struct Variant {
  const char* name;
  const char* file;
  bool statics, triggers, obstacles, tweens;
};

constexpr Variant kVariants[] = {
    {"full", "level-course.json", true, true, true, true},
    {"no_obstacles", "level-course.json", true, true, false, false},
    {"statics_only", "level-course.json", true, false, false, false},
    {"floor", "level-floor.json", true, false, false, false},
    {"still_obstacles", "level-course.json", true, true, true, false},
    {"tweens_only", "level-tweens.json", false, false, true, true},
    {"empty", "level-floor.json", false, false, false, false},
};

const Variant* FindVariant(const std::string& name) {
  for (const Variant& v : kVariants)
    if (name == v.name) return &v;
  return nullptr;
}

// ---------------------------------------------------------------- the course's components

struct Tally {
  int64_t ballEntries = 0, otherEntries = 0;
};
Tally g_tally;

PhysicMaterial Grippy() {
  PhysicMaterial m;
  m.dynamicFriction = m.staticFriction = 1;
  m.bounciness = 0;
  return m;
}

// The ball, steered as in the other engine's run: at every fixed step an impulse of
// (desired - v) x 4 x step, at most 3 x step, where desired is 6 towards the tile two ahead, or
// 2.5 towards the next tile when the course turns within the next three tiles. Once it is below
// y -12 it is put back at rest on the tile it was on; the fall volumes under the course only
// count its entry. So it gets as far as the other engine's ball does (x 57 to 69 on the full
// course); put back at the first tile from a fall volume, it would never pass the first
// obstacles, which push it off the course at their own speed.
class CourseBall final : public Behaviour {
 public:
  const Level* level = nullptr;
  Rigidbody* body = nullptr;
  size_t tile = 0;          // the tile it is on: the next one once that is nearer
  size_t furthestTile = 0;  // progress over the whole run
  float furthestX = -INFINITY;

  void FixedUpdate() override {
    const auto& path = level->path;
    if (path.empty()) return;
    Vector3 p = transform().position();
    if (p.y < -12) {
      Respawn();
      return;
    }
    auto flat = [](Vector3 v) { return Vector3(v.x, 0, v.z); };
    while (tile + 1 < path.size() &&
           flat(path[tile + 1] - p).SqrMagnitude() < flat(path[tile] - p).SqrMagnitude())
      ++tile;
    furthestTile = std::max(furthestTile, tile);
    furthestX = std::max(furthestX, p.x);
    size_t last = path.size() - 1;
    bool corner = false;
    // Near a corner: the course turns within the next three tiles.
    for (size_t k = tile; k + 1 <= std::min(tile + 3, last) && k + 1 < level->dirs.size(); ++k)
      corner = corner || !(level->dirs[k + 1] == level->dirs[k]);
    Vector3 target = path[std::min(tile + (corner ? 1 : 2), last)];
    float speed = corner ? 2.5f : 6.0f;
    Vector3 to = flat(target - p);
    Vector3 desired = to.SqrMagnitude() > 1e-8f ? to.Normalized() * speed : Vector3::Zero();
    float dt = Time::fixedDeltaTime();
    Vector3 dv = (desired - flat(body->velocity())) * (4 * dt);
    float cap = 3 * dt;
    if (dv.SqrMagnitude() > cap * cap) dv = dv.Normalized() * cap;
    body->AddForce(dv, ForceMode::Impulse);
  }
  void OnTriggerEnter(Collider*) override { ++g_tally.ballEntries; }

  void Respawn() {
    body->SetPosition(level->path[tile] + Vector3(0, 0.55f, 0));
    body->SetVelocity(Vector3::Zero());
    body->SetAngularVelocity(Vector3::Zero());
  }
};

// A trigger volume of the course (coin, save point, goal, fall volume): entries are counted,
// the ball's apart from everything else's.
class CourseTrigger final : public Behaviour {
 public:
  CourseBall* ball = nullptr;

  void OnTriggerEnter(Collider* other) override {
    if (!ball || &other->gameObject() != &ball->gameObject()) ++g_tally.otherEntries;
  }
};

// ---------------------------------------------------------------- building a variant

// Layers: as in the other engine's run, the trigger volumes see only the ball.
constexpr int kBallLayer = 1, kTriggerLayer = 2;

GameObject* MakeBox(const char* name, Vector3 pos, Vector3 ext, Vector3 center, bool trigger,
                    int layer = 0) {
  GameObject* g = GameObject::Create(name);
  g->SetLayer(layer);
  g->transform().SetPosition(pos);
  auto* box = g->AddComponent<BoxCollider>();
  box->SetSize(ext * 2);
  box->SetCenter(center);
  box->SetIsTrigger(trigger);
  box->SetMaterial(Grippy());
  return g;
}

TweenArgs PingPong(float dur) {
  return {{"time", dur}, {"easetype", Ease::InOutSine}, {"looptype", LoopType::PingPong}};
}

// Starts the obstacles' tweens at their start phases: tweens are requested in falling order of
// phase and the tween clock alone is advanced between requests.
void StartTweens(const Level& l, const std::vector<GameObject*>& objects) {
  std::vector<size_t> order(l.kin.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return l.kin[a].seek > l.kin[b].seek; });
  auto advance = [](float seconds) {
    if (!(seconds > 0)) return;
    ++Runtime::Get().time().frameCount;  // requests of an earlier frame take the time
    TweenSystem::Get().AfterRoutines(seconds);
  };
  for (size_t n = 0; n < order.size(); ++n) {
    const Obstacle& o = l.kin[order[n]];
    TweenArgs args = PingPong(o.dur);
    if (o.rotation) {
      args.Set("x", o.b.x).Set("y", o.b.y).Set("z", o.b.z);
      Tween::RotateTo(objects[order[n]], args);
    } else {
      args.Set("position", o.b);
      Tween::MoveTo(objects[order[n]], args);
    }
    float next = n + 1 < order.size() ? l.kin[order[n + 1]].seek : 0.0f;
    advance(o.seek - next);
  }
}

struct Course {
  Level level;
  CourseBall* ball = nullptr;
};

void Build(Course& c, const Variant& v) {
  Runtime::Reset();
  g_tally = {};
  c.level = LoadLevel(v.file);
  const Level& l = c.level;
  c.ball = nullptr;
  if (v.statics && l.hasBall) {
    GameObject* g = GameObject::Create("Ball");
    g->SetTag("Player");
    g->SetLayer(kBallLayer);
    g->transform().SetPosition(l.ballPos);
    g->AddComponent<SphereCollider>()->SetMaterial(Grippy());
    auto* rb = g->AddComponent<Rigidbody>();
    rb->SetMass(1);
    rb->SetMaxAngularVelocity(100);
    rb->SetVelocity(l.ballV0);
    c.ball = g->AddComponent<CourseBall>();
    c.ball->level = &l;
    c.ball->body = rb;
  }
  if (v.statics)
    for (const Box& b : l.statics) MakeBox("Tile", b.pos, b.ext, Vector3::Zero(), false);
  if (v.triggers) {
    for (int layer = 0; layer < 32; ++layer)
      if (layer != kBallLayer) Physics::SetLayersMeet(kTriggerLayer, layer, false);
    for (const Trigger& t : l.trig) {
      GameObject* g;
      if (t.radius > 0) {
        g = GameObject::Create("Trigger");
        g->SetLayer(kTriggerLayer);
        g->transform().SetPosition(t.pos);
        auto* sphere = g->AddComponent<SphereCollider>();
        sphere->SetRadius(t.radius);
        sphere->SetIsTrigger(true);
      } else {
        g = MakeBox("Trigger", t.pos, t.ext, Vector3::Zero(), true, kTriggerLayer);
      }
      auto* ct = g->AddComponent<CourseTrigger>();
      ct->ball = c.ball;
    }
  }
  std::vector<GameObject*> obstacles;
  if (v.obstacles) {
    for (const Obstacle& o : l.kin) {
      GameObject* g;
      if (v.statics) {
        g = MakeBox("Obstacle", o.rotation ? o.pos : o.a, o.ext, o.off, false);
        g->AddComponent<Rigidbody>()->SetIsKinematic(true);
      } else {
        g = GameObject::Create("Obstacle");  // the tweens alone: no body, no collider
        g->transform().SetPosition(o.rotation ? o.pos : o.a);
      }
      if (o.rotation) g->transform().SetEulerAngles(o.a);
      obstacles.push_back(g);
    }
  }
  if (v.tweens) StartTweens(l, obstacles);
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUp = 300;

void BM_Course(benchmark::State& state, const Variant* v) {
  Course c;
  Build(c, *v);
  Runtime& rt = Runtime::Get();
  rt.Run(kWarmUp, kFrame);
  Tally before = g_tally;
  size_t allocs = g_allocs;
  for (auto _ : state) rt.Tick(kFrame);
  double n = static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocs - allocs) / n;
  state.counters["ball_entries_per_frame"] =
      static_cast<double>(g_tally.ballEntries - before.ballEntries) / n;
  state.counters["other_entries_per_frame"] =
      static_cast<double>(g_tally.otherEntries - before.otherEntries) / n;
  if (c.ball) {
    state.counters["furthest_tile"] = static_cast<double>(c.ball->furthestTile);
    state.counters["furthest_x"] = c.ball->furthestX;
  }
  Runtime::Reset();
}

// Plays one variant for bench/icount: the same set-up and warm-up, then `frames` frames.
int Play(const std::string& name, int frames) {
  const Variant* v = FindVariant(name);
  if (!v || frames < 0) {
    std::fprintf(stderr, "bench_course: --play VARIANT FRAMES; variants:");
    for (const Variant& k : kVariants) std::fprintf(stderr, " %s", k.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  Course c;
  Build(c, *v);
  Runtime& rt = Runtime::Get();
  rt.Run(kWarmUp, kFrame);
  size_t allocs = g_allocs;
  Tally before = g_tally;
  rt.Run(frames, kFrame);
  std::printf("%s: %d frames, %zu allocations, %lld ball entries, %lld other entries", v->name,
              frames, g_allocs - allocs,
              static_cast<long long>(g_tally.ballEntries - before.ballEntries),
              static_cast<long long>(g_tally.otherEntries - before.otherEntries));
  if (c.ball) {
    Vector3 p = c.ball->transform().position();
    std::printf(", ball at (%.4f, %.4f, %.4f) on tile %zu, furthest tile %zu, furthest x %.1f",
                p.x, p.y, p.z, c.ball->tile, c.ball->furthestTile, c.ball->furthestX);
  }
  std::printf("\n");
  Runtime::Reset();
  return 0;
}

}  // namespace

void* operator new(size_t n) {
  void* p = CountedAlloc(n);
  if (!p) throw std::bad_alloc();
  return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--play") == 0) {
    if (argc != 4) return Play("", -1);
    return Play(argv[2], std::atoi(argv[3]));
  }
  for (const Variant& v : kVariants)
    benchmark::RegisterBenchmark((std::string("BM_Course/") + v.name).c_str(), BM_Course, &v)
        ->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
