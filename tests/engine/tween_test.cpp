/*
 * Checks the easing curves and the tween requests by stepping a real runtime frame by frame and
 * reading transforms, volumes and callbacks back. A typical test makes an object, issues a request
 * with a list of named arguments, runs a span of time and compares the result with hand-computed
 * values. Callbacks are named by string and reach a Recorder, which notes them in order. The
 * fixture resets the runtime around each test and gathers log lines above Info level, so a request
 * that is complained about shows up in `logs`. Exact comparisons rely on the binary-exact frame
 * length.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/tween/ease.h"

using namespace engine;

namespace {

// Frames of 1/16 s: exact in binary, so times add up without rounding.
constexpr float kDt = 0.0625f;

class Recorder : public Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<float> values;
  void Done() { calls.push_back("Done"); }
  void Next() { calls.push_back("Next"); }
  void OnValue(float v) { values.push_back(v); }
  // Registers the methods under the names that "oncomplete" and "onupdate" use; a callback can
  // only be asked for by a name bound here.
  void Reflect(Reflector& r) override {
    r.m("Done", &Recorder::Done);
    r.m("Next", &Recorder::Next);
    r.m("OnValue", &Recorder::OnValue);
  }
};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    TweenSystem::Get();
    // Info lines are dropped, so an empty `logs` means that no warning or error was written.
    Log::SetSink([this](LogLevel level, const std::string& line) {
      if (level != LogLevel::Info) logs.push_back(line);
    });
  }
  void TearDown() override {
    // The lambda holds `this`, so it has to go before the fixture does; clearing it first also
    // leaves lines written during the reset uncollected.
    Log::SetSink({});
    Runtime::Reset();
  }
  // Runs frames for `seconds` of scaled time.
  static void Run(float seconds) {
    // Adding 0.5 rounds to the nearest whole frame: 0.5 s gives 8 frames, 0.25 s gives 4. The
    // frame count doesn't depend on the time scale, so at scale 0 the frames still run.
    Runtime::Get().Run(static_cast<int>(seconds / kDt + 0.5f), kDt);
  }
  static GameObject* Make(const char* name = "obj") { return GameObject::Create(name); }
  static float LocalX(GameObject* g) { return g->transform().localPosition().x; }

  std::vector<std::string> logs;
};

// Compares orientations, not angle triples: q and -q are the same rotation, hence the absolute dot
// product, and 445 degrees equals 85. The dot is the cosine of half the angle between them, so the
// default tolerance of 1e-4 lets about 1.6 degrees pass.
void ExpectAngles(Quaternion q, Vector3 euler, float tol = 1e-4f) {
  EXPECT_NEAR(std::fabs(Quaternion::Dot(q, Quaternion::Euler(euler))), 1.0f, tol)
      << "read back as " << ToString(q.EulerAngles()) << ", expected " << ToString(euler);
}

// ---------------------------------------------------------------- eases
// Each curve at sample points, its ends and its name read back.

TEST(TweenEase, CurvesAsGiven) {
  // Expected values come from the closed formulas: InSine at 0.5 is 1 - cos(45 deg) = 0.29289,
  // OutExpo at 0.5 is 1 - 2^-5 = 0.96875, and InCirc at 0.5 is 1 - sqrt(0.75) = 0.13397.
  struct Case {
    Ease ease;
    float v, f;
  } cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::Linear, 1.5f, 1.0f},  // v clamped
      {Ease::Linear, -0.5f, 0.0f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InCirc, 0.5f, 0.1339746f},
      {Ease::InBack, 0.2f, -0.0464506f},  // pulls back below the start
      {Ease::Spring, 0.5f, 1.0510158f},   // overshoots the target
      {Ease::Spring, 2.0f, 1.0f},         // v clamped
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InExpo, 0.5f, 0.03125f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, c.v), c.f, 1e-5f) << EaseName(c.ease) << " at " << c.v;
  }
}

TEST(TweenEase, EveryCurveRunsFromStartToTarget) {
  // Walks the enum by number, so it relies on values without gaps from 0 and on InOutBounce being
  // the last; a curve added after it would not be visited.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-6f) << EaseName(e);
    EXPECT_NEAR(EaseValue(e, 1), 1, 1e-6f) << EaseName(e);
    Ease parsed;
    // ASSERT rather than EXPECT, because `parsed` holds no value to compare when parsing fails.
    ASSERT_TRUE(ParseEase(EaseName(e), &parsed));
    EXPECT_EQ(parsed, e);
  }
  Ease e;
  EXPECT_TRUE(ParseEase("EASEINOUTSINE", &e));
  EXPECT_EQ(e, Ease::InOutSine);
  EXPECT_FALSE(ParseEase("wobbly", &e));
}

// ---------------------------------------------------------------- requests
// Keys in any case, the defaults, untouched axes, delays, zero time and the time scale.

TEST_F(TweenTest, KeysInAnyCaseAndWholeNumbers) {
  GameObject* g = Make();
  // Whole numbers stand in for floats, and neither key nor ease name depends on case. Linear from
  // 0 to 2 over 1 s gives 1 at the half.
  Tween::MoveTo(g, {{"X", 2}, {"TIME", 1}, {"EaseType", "LINEAR"}, {"isLocal", true}});
  Run(0.5f);
  EXPECT_FLOAT_EQ(LocalX(g), 1.0f);
  Run(0.5f);
  EXPECT_EQ(LocalX(g), 2.0f);
  EXPECT_TRUE(logs.empty());
}

TEST_F(TweenTest, DefaultsAreOneSecondExponentialOutWorldSpace) {
  GameObject* parent = Make("parent");
  GameObject* g = Make();
  parent->transform().SetPosition({5, 0, 0});
  // `false` keeps the local position, so the child lands at world x 5 with local x 0, and world
  // and local results differ from here on.
  g->transform().SetParent(&parent->transform(), false);
  Tween::MoveTo(g, {{"x", 10}});
  Run(0.5f);
  // World x goes from 5 to 10 along the default curve, which is at 0.96875 halfway: 9.84375.
  EXPECT_NEAR(g->transform().position().x, 5 + 5 * 0.96875f, 1e-4f);
  Run(0.5f);
  EXPECT_FLOAT_EQ(g->transform().position().x, 10.0f);  // world x, so local x 5
  EXPECT_FLOAT_EQ(LocalX(g), 5.0f);
}

TEST_F(TweenTest, OnlyNamedAxesChange) {
  GameObject* g = Make();
  // Three different start values make an axis that was wrongly written stand out. The move and the
  // scale run together, since a request replaces one of its own kind only.
  g->transform().SetLocalPosition({1, 2, 3});
  g->transform().SetLocalScale({2, 2, 2});
  Tween::MoveTo(g, {{"y", 8}, {"time", 0.5}, {"islocal", true}});
  Tween::ScaleTo(g, {{"x", 0}, {"time", 0.5}});
  Run(0.5f);
  EXPECT_EQ(g->transform().localPosition(), Vector3(1, 8, 3));
  EXPECT_EQ(g->transform().localScale(), Vector3(0, 2, 2));
}

TEST_F(TweenTest, DelayPassesFirstThenCurrentValuesBecomeTheStart) {
  GameObject* g = Make();
  Tween::MoveTo(g, {{"x", 10}, {"time", 1}, {"delay", 0.5}, {"easetype", "linear"}});
  Run(0.25f);
  EXPECT_EQ(LocalX(g), 0.0f);
  g->transform().SetPosition({4, 0, 0});  // moved while the tween waits
  Run(0.25f);
  // The start is read when the delay ends, not when the request is made. Had 0 been kept from the
  // request, the halfway value below would be 5 instead of 4 + 6 / 2 = 7.
  EXPECT_EQ(LocalX(g), 4.0f);  // starts now, from 4
  Run(0.5f);
  EXPECT_FLOAT_EQ(LocalX(g), 7.0f);
  Run(0.5f);
  EXPECT_EQ(LocalX(g), 10.0f);
  EXPECT_EQ(Tween::Count(g), 0);
}

TEST_F(TweenTest, ZeroTimeCompletesAtOnce) {
  GameObject* g = Make();
  auto* rec = g->AddComponent<Recorder>();
  Tween::ScaleTo(g, {{"x", 0}, {"y", 0}, {"z", 0}, {"time", 0}, {"oncomplete", "Done"}});
  Tween::ValueTo(g, {{"from", 0}, {"to", 1}, {"time", 0}, {"onupdate", "OnValue"}});
  Run(kDt);
  EXPECT_EQ(g->transform().localScale(), Vector3(0, 0, 0));
  EXPECT_EQ(rec->calls, std::vector<std::string>{"Done"});
  // With zero time the "from" value is never reported: the one update carries "to". A timed tween
  // reports "from" first, as ValueTweenLastUpdateIsExactlyTo shows.
  EXPECT_EQ(rec->values, std::vector<float>{1.0f});
  EXPECT_EQ(Tween::Count(g), 0);
}

TEST_F(TweenTest, TimeScaleZeroHoldsTweensDelaysAndLoops) {
  GameObject* running = Make("running");
  GameObject* waiting = Make("waiting");
  GameObject* looping = Make("looping");
  const TweenArgs linear{{"x", 10}, {"time", 1}, {"easetype", "linear"}};
  Tween::MoveTo(running, linear);
  // Works on a copy, so the shared arguments stay without a delay for the other requests.
  TweenArgs delayed = linear;
  delayed.Set("delay", 0.5);
  Tween::MoveTo(waiting, delayed);
  TweenArgs pingpong = linear;
  pingpong.Set("looptype", "pingpong");
  Tween::MoveTo(looping, pingpong);
  Run(0.25f);
  Time::SetTimeScale(0);
  // 80 frames pass with no tween time: the running tween, the delay and the ping-pong all have to
  // stand at 0.25 s.
  Run(5.0f);
  EXPECT_FLOAT_EQ(LocalX(running), 2.5f);
  EXPECT_EQ(LocalX(waiting), 0.0f);
  EXPECT_FLOAT_EQ(LocalX(looping), 2.5f);
  Time::SetTimeScale(1);
  Run(1.0f);  // 1.25 s of tween time in all
  EXPECT_EQ(LocalX(running), 10.0f);
  // 1.25 s less the 0.5 s delay is 0.75 s of movement.
  EXPECT_FLOAT_EQ(LocalX(waiting), 7.5f);
  EXPECT_FLOAT_EQ(LocalX(looping), 7.5f);  // on its way back
}

TEST_F(TweenTest, TweenAsLongAsATimedChainsPeriodEndsBeforeTheNextStep) {
  // Step A requests a 2 s tween and calls step B after 2 s; the tween completes (with its
  // "oncomplete") in that frame, before step B's request replaces it.
  struct Chain : Recorder {
    void Start() override {
      Tween::MoveTo(&gameObject(),
                    {{"x", 7}, {"time", 2}, {"easetype", "easeInSine"}, {"oncomplete", "Done"}});
      CallLater("StepB", 2);
    }
    void StepB() {
      Tween::MoveTo(&gameObject(), {{"x", -7}, {"time", 2}, {"easetype", "easeInSine"}});
    }
    void Reflect(Reflector& r) override {
      // The base call keeps "Done" bound; without it "StepB" would be the only name known and the
      // completion callback would find nothing.
      Recorder::Reflect(r);
      r.m("StepB", &Chain::StepB);
    }
  };
  GameObject* g = Make();
  auto* chain = g->AddComponent<Chain>();
  Run(2.0f);
  // Start runs inside the first of these 32 frames, not in AddComponent, so the tween and the
  // timed call both still have a frame to go.
  EXPECT_TRUE(chain->calls.empty());
  Run(kDt);  // the frame of step B
  EXPECT_EQ(chain->calls, std::vector<std::string>{"Done"});
  EXPECT_EQ(LocalX(g), 7.0f);
  // The one tween left is step B's. It has not moved the object yet, which is why x still reads
  // exactly 7.
  EXPECT_EQ(Tween::Count(g), 1);
}

// ---------------------------------------------------------------- loop types

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    const char* loop;
    float at, x;
    int count;
  } cases[] = {
      {"none", 1.25f, 10.0f, 0},
      {"loop", 1.25f, 2.5f, 1},      // restarted from the start
      {"pingPong", 1.25f, 7.5f, 1},  // on the way back
      {"pingPong", 2.25f, 2.5f, 1},  // forward again
  };
  for (const auto& c : cases) {
    // Endless tweens of the former case would otherwise run on into this one.
    Runtime::Reset();
    GameObject* g = Make();
    Tween::MoveTo(g, {{"x", 10}, {"time", 1}, {"easetype", "linear"}, {"looptype", c.loop}});
    Run(c.at);
    EXPECT_FLOAT_EQ(LocalX(g), c.x) << c.loop << " at " << c.at;
    EXPECT_EQ(Tween::Count(g), c.count) << c.loop;
  }
}

// ---------------------------------------------------------------- requests that meet
// A new request replaces the running one, an identical one is dropped, value tweens coexist.

TEST_F(TweenTest, ReplacedMoveNeverCompletes) {
  GameObject* g = Make();
  auto* rec = g->AddComponent<Recorder>();
  Tween::MoveTo(g, {{"x", 10}, {"time", 1}, {"easetype", "linear"}, {"oncomplete", "Done"}});
  Tween::MoveTo(
      g, {{"x", -10}, {"time", 1}, {"delay", 0.5}, {"easetype", "linear"}, {"oncomplete", "Next"}});
  Run(0.5f);  // the first runs until the second's delay ends
  EXPECT_FLOAT_EQ(LocalX(g), 5.0f);
  // The second move starts from 5, where the first had got to, and ends at 0.5 + 1 = 1.5 s. The
  // first is gone before its own end at 1 s, so "Done" is never called.
  Run(1.0f);
  EXPECT_EQ(LocalX(g), -10.0f);
  EXPECT_EQ(rec->calls, std::vector<std::string>{"Next"});
}

TEST_F(TweenTest, IdenticalSecondRequestIsDropped) {
  GameObject* g = Make();
  auto* rec = g->AddComponent<Recorder>();
  const TweenArgs args{{"y", 60},
                       {"time", 2},
                       {"easetype", "linear"},
                       {"looptype", "pingpong"},
                       {"oncomplete", "Done"}};
  Tween::RotateTo(g, args);
  Run(0.5f);
  for (int i = 0; i < 10; ++i) {  // the same request every frame
    Tween::RotateTo(g, args);
    Run(kDt);
  }
  EXPECT_EQ(Tween::Count(g), 1);
  // 0.5 s and ten frames make 1.125 s of the 2 s leg: 60 * 1.125 / 2 = 33.75 degrees. Had a repeat
  // restarted the tween, the angle would lag behind.
  ExpectAngles(g->transform().rotation(), {0, 60 * (0.5f + 10 * kDt) / 2, 0});
  // One argument more is a different request: it replaces the running one.
  TweenArgs other = args;
  // A delay of 0 changes no timing, but the argument lists no longer match, and that alone
  // decides. The replaced tween must not report completion.
  other.Set("delay", 0);
  Tween::RotateTo(g, other);
  Run(kDt);
  EXPECT_EQ(Tween::Count(g), 1);
  EXPECT_TRUE(rec->calls.empty());
}

TEST_F(TweenTest, ValueTweensRunSideBySide) {
  GameObject* g = Make();
  auto* rec = g->AddComponent<Recorder>();
  Tween::ValueTo(g, {{"from", 0}, {"to", 1}, {"time", 1}, {"onupdate", "OnValue"}});
  Tween::ValueTo(g, {{"from", 0}, {"to", 1}, {"time", 1}, {"onupdate", "OnValue"}});
  Run(0.5f);
  // Identical arguments don't make a value tween a duplicate, unlike moves and rotations: both
  // stay and both report, so the last two values are 1.
  EXPECT_EQ(Tween::Count(g), 2);
  Run(0.5f);
  ASSERT_GE(rec->values.size(), 2u);
  EXPECT_EQ(rec->values.end()[-1], 1.0f);
  EXPECT_EQ(rec->values.end()[-2], 1.0f);
}

TEST_F(TweenTest, CompletionChainRequestsIdenticalTweensOncePerStep) {
  // Two stages whose tweens both call the other step when they end: the step runs twice in
  // one frame, and the second run's requests are dropped.
  struct Stages : Behaviour {
    GameObject* stage[2] = {};
    int ups = 0, downs = 0;
    void Move(float y, const char* next) {
      // Each call requests a move on both objects, with both completions sent to this host. That
      // is what makes the next step run twice.
      for (GameObject* s : stage)
        Tween::MoveTo(s, {{"y", y},
                          {"time", 1},
                          {"islocal", true},
                          {"easetype", "linear"},
                          {"oncomplete", next},
                          {"oncompletetarget", &gameObject()}});
    }
    void Up() { ++ups, Move(1, "Down"); }
    void Down() { ++downs, Move(-1, "Up"); }
    void Reflect(Reflector& r) override {
      r.m("Up", &Stages::Up);
      r.m("Down", &Stages::Down);
    }
  };
  GameObject* host = Make("host");
  auto* st = host->AddComponent<Stages>();
  st->stage[0] = Make("a");
  st->stage[1] = Make("b");
  st->Up();
  Run(1.0f);
  // Two finished tweens call Down twice. The first call requests moves for both objects; the
  // second asks for the same again and adds nothing, so each object still holds a single tween.
  EXPECT_EQ(st->downs, 2);  // once per finished tween, in the same frame
  EXPECT_EQ(Tween::Count(st->stage[0]), 1);
  EXPECT_EQ(Tween::Count(st->stage[1]), 1);
  Run(0.5f);
  EXPECT_FLOAT_EQ(st->stage[0]->transform().localPosition().y, 0.0f);  // halfway down
  Run(0.5f);
  // One direct call plus one from each of the two tweens that ended.
  EXPECT_EQ(st->ups, 3);
  EXPECT_EQ(st->stage[1]->transform().localPosition().y, -1.0f);
}

// ---------------------------------------------------------------- rotations
// The shorter arc, and angles past ninety degrees kept across consecutive turns.

TEST_F(TweenTest, RotationsTakeTheShorterArc) {
  // A turn of more than 180 degrees has its target moved by 360. From 85 to 275 is +190, so the
  // target becomes -85 and the midpoint 0; from 275 to 85 is -190, so it becomes 445 and the
  // midpoint 360.
  struct Case {
    int axis;
    float from, to;
    float mid;  // the angle written halfway (linear)
    float end;  // the angle written at the end
  } cases[] = {
      {0, 85, 275, 0, -85},       // back through 0 to -85, never through 180
      {0, 275, 85, 360, 445},     // forward through 360
      {0, 300, 85, 372.5f, 445},  // up through 360 and 0: 145 degrees, not 215
      {2, 0, 180, 90, 180},       // exactly 180: not shifted
      {2, 180, 0, 90, 0},        {2, 350, 10, 360, 370},
  };
  auto axes = [](int axis, float a) {
    Vector3 e{};
    e[axis] = a;
    return e;
  };
  for (const auto& c : cases) {
    Runtime::Reset();
    GameObject* g = Make();
    g->transform().SetEulerAngles(axes(c.axis, c.from));
    const char* key = c.axis == 0 ? "x" : "z";
    Tween::RotateTo(g, {{key, c.to}, {"time", 1}, {"easetype", "linear"}});
    bool flipped = false;  // x beyond +-90 reads back with y and z turned by 180
    for (int i = 0; i < 16; ++i) {
      Run(kDt);
      Vector3 e = g->transform().eulerAngles();
      if (c.axis == 0 && (std::fabs(e.y - 180) < 1 || std::fabs(e.z - 180) < 1)) flipped = true;
      // Frame index 7 is the eighth frame, 0.5 s. This check is what tells the arcs apart: at the
      // end -85 and 275 are the same orientation, so both ways round would pass there.
      if (i == 7) ExpectAngles(g->transform().rotation(), axes(c.axis, c.mid));
    }
    ExpectAngles(g->transform().rotation(), axes(c.axis, c.end));
    EXPECT_FALSE(flipped) << c.from << " to " << c.to;
  }
}

TEST_F(TweenTest, ConsecutiveRotationsPastNinetyKeepTheirAngles) {
  // A see-saw between local x 80 and 100: each step tilts, although the engine reads
  // (100, 0, 0) back as (80, 180, 180).
  GameObject* g = Make();
  g->transform().SetLocalEulerAngles({80, 0, 0});
  const float targets[] = {100, 80, 100};
  // After the first step the read-back x is already 80, so a second turn to 80 that started from
  // it would have nothing to travel in x. Passing through 90 each time shows that the written
  // angles are kept as the start.
  for (float x : targets) {
    Tween::RotateTo(g, {{"x", x}, {"time", 1}, {"islocal", true}, {"easetype", "linear"}});
    Run(0.5f);
    ExpectAngles(g->transform().localRotation(), {90, 0, 0});
    Run(0.5f);
    ExpectAngles(g->transform().localRotation(), {x, 0, 0});
  }
}

TEST_F(TweenTest, RotateFromSpinsTheWholeWayFromTheGivenAngles) {
  GameObject* g = Make();
  // The four frames of 0.25 s take 250 degrees each, 1000 down to the 0 held at the request. No
  // shortest-arc shift applies here, in contrast to RotateTo.
  Tween::RotateFrom(g, {{"z", 1000}, {"time", 0.25}, {"easetype", "linear"}});
  ExpectAngles(g->transform().rotation(), {0, 0, 1000});  // at once
  Run(kDt);
  ExpectAngles(g->transform().rotation(), {0, 0, 750});  // not the 80 degrees from 280 up
  Run(kDt);
  ExpectAngles(g->transform().rotation(), {0, 0, 500});
  Run(2 * kDt);
  ExpectAngles(g->transform().rotation(), {0, 0, 0});
}

// ---------------------------------------------------------------- kinds

TEST_F(TweenTest, ScaleFromAndAdd) {
  GameObject* g = Make();
  g->transform().SetLocalScale({2, 2, 2});
  Tween::ScaleFrom(g, {{"x", 0}, {"y", 0}, {"time", 0.5}, {"delay", 0.25}, {"easetype", "linear"}});
  EXPECT_EQ(g->transform().localScale(), Vector3(0, 0, 2));  // at once, before the delay
  // The first 0.25 s is delay and the next is half of the 0.5 s tween, so x and y are halfway
  // between 0 and their former 2.
  Run(0.5f);
  EXPECT_EQ(g->transform().localScale(), Vector3(1, 1, 2));
  Run(0.25f);
  EXPECT_EQ(g->transform().localScale(), Vector3(2, 2, 2));
  // The amounts are relative: 2 - 0.5 = 1.5, and z, not named, keeps 2. The end is exact although
  // the ease is the default one.
  Tween::ScaleAdd(g, {{"x", -0.5}, {"y", -0.5}, {"time", 0.5}, {"islocal", false}});
  Run(0.5f);
  EXPECT_EQ(g->transform().localScale(), Vector3(1.5f, 1.5f, 2));
}

TEST_F(TweenTest, MoveFromAndBy) {
  GameObject* g = Make();
  g->transform().SetLocalPosition({1, 2, 3});
  // The named axes jump to the given values and return to where they were; x stays at 1
  // throughout.
  Tween::MoveFrom(g, {{"y", 12}, {"z", 0.9}, {"time", 1}, {"islocal", true}});
  EXPECT_EQ(g->transform().localPosition(), Vector3(1, 12, 0.9f));
  Run(1.0f);
  EXPECT_EQ(g->transform().localPosition(), Vector3(1, 2, 3));
  // A vector under "position" sets all three axes at once, and here they are added to the current
  // (1, 2, 3).
  Tween::MoveBy(g, {{"position", Vector3(1, 1, 1)}, {"time", 0.5}});
  Run(0.5f);
  EXPECT_EQ(g->transform().localPosition(), Vector3(2, 3, 4));
}

TEST_F(TweenTest, ValueTweenLastUpdateIsExactlyTo) {
  GameObject* g = Make();
  auto* rec = g->AddComponent<Recorder>();
  Tween::ValueTo(g, {{"from", 0},
                     {"to", 1},
                     {"time", 0.5},
                     {"delay", 0.5},
                     {"onupdate", "OnValue"},
                     {"oncomplete", "Done"}});
  Run(0.5f);
  ASSERT_EQ(rec->values.size(), 1u);  // started: the first update carries "from"
  EXPECT_EQ(rec->values[0], 0.0f);
  Run(0.5f);
  // The "from" update and eight frames of 0.5 s make nine values. The last must equal 1 exactly
  // and not merely approach it, so scripts can rely on the final value.
  ASSERT_EQ(rec->values.size(), 9u);  // once a frame
  EXPECT_LT(rec->values[7], 1.0f);
  EXPECT_EQ(rec->values[8], 1.0f);
  EXPECT_EQ(rec->calls, std::vector<std::string>{"Done"});
  for (size_t i = 1; i < rec->values.size(); ++i) EXPECT_GE(rec->values[i], rec->values[i - 1]);
}

TEST_F(TweenTest, AudioTweensTheVolume) {
  GameObject* g = Make();
  auto* own = g->AddComponent<AudioSource>();
  GameObject* music = Make("music");
  auto* other = music->AddComponent<AudioSource>();
  // Without "audiosource" the source on the object itself is used; the next request names one on
  // another object. Both are issued on `g` and both take effect.
  Tween::AudioTo(g, {{"volume", 0.45}, {"time", 0}});
  Tween::AudioTo(g, {{"audiosource", other}, {"volume", 0}, {"time", 0.5}, {"easetype", "linear"}});
  Run(0.25f);
  EXPECT_FLOAT_EQ(own->volume(), 0.45f);
  EXPECT_FLOAT_EQ(other->volume(), 0.5f);
  Run(0.25f);
  EXPECT_EQ(other->volume(), 0.0f);
  GameObject* silent = Make("silent");
  // No AudioSource to drive: the request is turned down with a single log line and no tween is
  // left.
  Tween::AudioTo(silent, {{"volume", 1}});
  EXPECT_EQ(Tween::Count(silent), 0);
  EXPECT_EQ(logs.size(), 1u);
}

TEST_F(TweenTest, PunchAndShakeEndWhereTheyStarted) {
  GameObject* g = Make();
  g->transform().SetLocalScale({1, 1, 1});
  g->transform().SetPosition({3, 4, 5});
  Tween::PunchScale(g, {{"x", 0.25}, {"y", 0.25}, {"time", 0.5}});
  Tween::ShakePosition(g, {{"x", 0.3}, {"y", 0.3}, {"z", 0.3}, {"time", 0.5}});
  bool grew = false, shook = false;
  // Eight frames cover the whole 0.5 s. Along the way the test only asks for visible movement
  // within the given bounds, since the exact path isn't part of what it checks.
  for (int i = 0; i < 8; ++i) {
    Run(kDt);
    Vector3 s = g->transform().localScale();
    Vector3 off = g->transform().position() - Vector3(3, 4, 5);
    grew = grew || s.x > 1.02f;
    shook = shook || off.SqrMagnitude() > 1e-4f;
    EXPECT_EQ(s.z, 1.0f);
    EXPECT_LE(std::fabs(off.x), 0.3f);
  }
  EXPECT_TRUE(grew);
  EXPECT_TRUE(shook);
  // Exact equality: the starting values themselves have to be written back, with no remainder of
  // the last swing.
  EXPECT_EQ(g->transform().localScale(), Vector3(1, 1, 1));
  EXPECT_EQ(g->transform().position(), Vector3(3, 4, 5));
}

// ---------------------------------------------------------------- stop, callbacks, lifetime

TEST_F(TweenTest, StopEndsEveryTweenOfTheObjectWhereItIs) {
  GameObject* g = Make();
  auto* rec = g->AddComponent<Recorder>();
  Tween::MoveTo(g, {{"x", 10}, {"easetype", "linear"}, {"oncomplete", "Done"}});
  Tween::ScaleTo(g, {{"x", 3}, {"delay", 2}, {"oncomplete", "Done"}});
  Tween::ValueTo(g, {{"from", 0}, {"to", 1}, {"onupdate", "OnValue"}});
  GameObject* other = Make("other");
  Tween::MoveTo(other, {{"x", 10}, {"easetype", "linear"}});
  Run(0.5f);
  Tween::Stop(g);
  size_t updates = rec->values.size();
  // Long enough for the delayed scale, due to start at 2 s and end at 3 s, to have shown itself
  // had it survived. The move on the other object runs to its end, so stopping is limited to `g`.
  Run(3.0f);
  EXPECT_FLOAT_EQ(LocalX(g), 5.0f);
  EXPECT_EQ(g->transform().localScale().x, 1.0f);
  EXPECT_EQ(rec->values.size(), updates);
  EXPECT_TRUE(rec->calls.empty());
  EXPECT_EQ(LocalX(other), 10.0f);
}

TEST_F(TweenTest, CompletionGoesToTheCompleteTarget) {
  GameObject* g = Make();
  GameObject* host = Make("host");
  auto* rec = host->AddComponent<Recorder>();
  // The moved object has no Recorder, so the call can only arrive through "oncompletetarget".
  Tween::MoveTo(g, {{"x", 1}, {"time", 0.25}, {"oncomplete", "Next"}, {"oncompletetarget", host}});
  Run(0.25f);
  EXPECT_EQ(rec->calls, std::vector<std::string>{"Next"});
}

TEST_F(TweenTest, CallbackWithAGoneTargetLogsAndIsSkipped) {
  GameObject* g = Make();
  GameObject* host = Make("host");
  Tween::MoveTo(g, {{"x", 1}, {"time", 0.5}, {"oncomplete", "Next"}, {"oncompletetarget", host}});
  Tween::MoveTo(Make("b"),
                {{"x", 1}, {"time", 0.5}, {"oncomplete", "Next"}, {"oncompletetarget", nullptr}});
  DestroyImmediate(host);
  Run(0.5f);
  EXPECT_EQ(LocalX(g), 1.0f);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_NE(logs[0].find("\"Next\""), std::string::npos) << logs[0];
}

TEST_F(TweenTest, TweenDiesWithItsObject) {
  GameObject* g = Make();
  GameObject* host = Make("host");
  auto* rec = host->AddComponent<Recorder>();
  Tween::MoveTo(g, {{"x", 1}, {"time", 0.5}, {"oncomplete", "Next"}, {"oncompletetarget", host}});
  Tween::ValueTo(g, {{"from", 0}, {"to", 1}, {"onupdate", "OnValue"}});
  Run(0.25f);
  Destroy(g);
  Run(0.5f);
  EXPECT_TRUE(rec->calls.empty());
  // Covers the value tween too, so neither kind outlives its object. A null object is refused
  // earlier, at the request, with a ScriptError.
  EXPECT_EQ(TweenSystem::Get().size(), 0u);
  EXPECT_THROW(Tween::MoveTo(nullptr, {{"x", 1}}), ScriptError);
}

TEST_F(TweenTest, BadArgumentsLogAndFallBack) {
  GameObject* g = Make();
  // Three faults give three lines: a time that isn't a number, an unknown ease and an unknown key.
  // The valid x still applies, and with the defaults it is at 4 * 0.96875 = 3.875 after half a
  // second.
  Tween::MoveTo(g, {{"x", 4}, {"time", "soon"}, {"easetype", "wobbly"}, {"colour", 3}});
  EXPECT_EQ(logs.size(), 3u);
  Run(0.5f);
  EXPECT_NEAR(LocalX(g), 4 * 0.96875f, 1e-4f);  // default time and ease
  Run(0.5f);
  EXPECT_EQ(LocalX(g), 4.0f);
}

}  // namespace
