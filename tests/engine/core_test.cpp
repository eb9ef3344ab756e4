// The engine core: lifecycle order, time, timed calls, routines, weak references,
// dispatch-point error handling and instantiate with reference remapping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// Global because Recorder instances and the log sink, which captures nothing, both append here;
// SetUp empties both lists for each test.
std::vector<std::string> g_calls;
std::vector<std::string> g_errors;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // Cleared after Reset, so nothing logged while old objects are torn down can show up in the
    // new test.
    g_calls.clear();
    g_errors.clear();
    Log::SetSink([](LogLevel l, const std::string& t) {
      if (l == LogLevel::Error) g_errors.push_back(t);
    });
  }
  void TearDown() override {
    Log::SetSink({});
    Runtime::Reset();
  }
  void Frames(int n, float dt = 1.0f / 60.0f) { Runtime::Get().Run(n, dt); }
};

// Logs each lifecycle callback as "tag.Callback", so a test can compare whole sequences. The
// per-frame callbacks are logged only with logUpdates set, which keeps the other tests' logs
// short.
class Recorder : public Behaviour {
 public:
  std::string tag = "R";
  int value = 0;
  Ref<GameObject> other;
  Ref<Recorder> peer;
  int pings = 0;
  float lastFloat = 0;
  bool logUpdates = false;

  // The names given here are the ones tests use to reach methods through CallLater, SendCall and
  // StartRoutine. The listed fields include the references that Instantiate has to remap; pings,
  // lastFloat and logUpdates are left out.
  void Reflect(Reflector& r) override {
    r.f("tag", tag);
    r.f("value", value);
    r.f("other", other);
    r.f("peer", peer);
    r.m("Ping", &Recorder::Ping);
    r.m("Take", &Recorder::Take);
    r.m("Boom", &Recorder::Boom);
    r.m("Steps", &Recorder::Steps);
  }
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override {
    if (logUpdates) g_calls.push_back(tag + ".Update");
  }
  void LateUpdate() override {
    if (logUpdates) g_calls.push_back(tag + ".LateUpdate");
  }
  void FixedUpdate() override {
    if (logUpdates) g_calls.push_back(tag + ".FixedUpdate");
  }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
  void Ping() {
    ++pings;
    g_calls.push_back(tag + ".Ping@" + std::to_string(Time::frameCount()));
  }
  void Take(float f) { lastFloat = f; }
  // Dereferences other without a check on purpose: with a destroyed target this raises the error
  // that the weak reference test expects.
  void Boom() { other->SetName("never"); }
  // Each log entry marks one segment: s1 runs when the routine starts, s2 on the next frame, s3
  // after another half second of scaled time. The frame number in s2 lets a test pin down the
  // frame it resumed in.
  Routine Steps() {
    g_calls.push_back(tag + ".s1");
    co_await NextFrame{};
    g_calls.push_back(tag + ".s2@" + std::to_string(Time::frameCount()));
    co_await WaitSeconds{0.5f};
    g_calls.push_back(tag + ".s3@" + std::to_string(Time::frameCount()));
  }
};
REGISTER_COMPONENT(Recorder);

Recorder* Make(const std::string& name) {
  return GameObject::Create(name)->AddComponent<Recorder>();
}

bool Has(const std::string& s) {
  return std::find(g_calls.begin(), g_calls.end(), s) != g_calls.end();
}

}  // namespace

TEST_F(CoreTest, FrameOrderAndOnceOnlyStart) {
  Recorder* a = Make("a");
  a->tag = "A";  // set after Awake/OnEnable ran with the default tag
  a->logUpdates = true;
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
  g_calls.clear();
  Runtime::Get().Tick(0.02f);  // exactly one fixed step
  EXPECT_EQ(g_calls,
            (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  g_calls.clear();
  // Start is missing from the expected list because it already ran in the first tick.
  Runtime::Get().Tick(0.01f);  // no fixed step this frame
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Update", "A.LateUpdate"}));
}

TEST_F(CoreTest, DisabledBeforeStartStartsWhenEnabled) {
  Recorder* a = Make("a");
  a->tag = "A";
  // Awake and OnEnable have already run inside Make, but Start waits for a frame in which the
  // component is enabled.
  a->set_enabled(false);
  Frames(3);
  EXPECT_FALSE(Has("A.Start"));
  a->set_enabled(true);
  Frames(1);
  EXPECT_TRUE(Has("A.Start"));
  g_calls.clear();
  // Switching off and on again within one frame still gives both callbacks, but no second Start.
  a->set_enabled(false);
  a->set_enabled(true);
  Frames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnDisable", "A.OnEnable"}));
}

TEST_F(CoreTest, InactiveObjectGetsCallbacksWhenFirstShown) {
  GameObject* parent = GameObject::Create("p");
  // The parent is inactive before the child joins it, so the component is added to an object that
  // is inactive in the hierarchy and its Awake is held back.
  parent->SetActive(false);
  GameObject* child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  auto* r = child->AddComponent<Recorder>();
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(GameObject::Find("c"), nullptr);  // find sees active objects only
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake", "R.OnEnable"}));
  EXPECT_EQ(GameObject::Find("c"), child);
  parent->SetActive(false);
  EXPECT_EQ(g_calls.back(), "R.OnDisable");
  EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(CoreTest, TimedRepeatingAndCancelledCalls) {
  Recorder* a = Make("a");
  a->tag = "A";
  a->CallLater("Ping", 0.1f);
  Frames(5);  // 0.083 s
  EXPECT_EQ(a->pings, 0);
  Frames(1);  // 0.1 s
  EXPECT_EQ(a->pings, 1);
  EXPECT_FALSE(a->IsCallPending("Ping"));

  a->pings = 0;
  a->CallRepeating("Ping", 0, 0);  // interval 0: once per frame, never a loop
  EXPECT_TRUE(a->IsCallPending("Ping"));
  Frames(4);
  EXPECT_EQ(a->pings, 4);
  a->CancelCalls("Ping");
  Frames(3);
  EXPECT_EQ(a->pings, 4);

  // An interval shorter than the frame still fires once per frame.
  a->pings = 0;
  // At 60 frames a second about 16 intervals fit in one frame, yet the missed ones are not made
  // up: three frames give three calls.
  a->CallRepeating("Ping", 0, 0.001f);
  Frames(3);
  EXPECT_EQ(a->pings, 3);
  a->CancelCalls();

  // Scheduling an unknown name does not fail here; the error is logged once the call comes due,
  // and it contains the name.
  a->CallLater("Nope", 0);
  Frames(1);
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_NE(g_errors[0].find("Nope"), std::string::npos);
}

TEST_F(CoreTest, TimeScaleZeroFreezesScaledTimeButNotUpdate) {
  Recorder* a = Make("a");
  a->tag = "A";
  a->logUpdates = true;
  // Lets Start run first, so that the calls and waits below begin on a running component.
  Frames(1);
  a->CallLater("Ping", 0.05f);
  a->StartRoutine(a->Steps());
  Time::SetTimeScale(0);
  g_calls.clear();
  float before = Time::time();
  // One second of real time, well beyond both the 0.05 s call and the 0.5 s wait, which must stay
  // pending because scaled time stands still.
  Frames(60);
  EXPECT_EQ(Time::time(), before);
  EXPECT_EQ(a->pings, 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Update"), 60);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.FixedUpdate"), 0);
  // A frame wait still passes; the seconds wait does not.
  EXPECT_TRUE(std::any_of(g_calls.begin(), g_calls.end(),
                          [](auto& s) { return s.rfind("A.s2@", 0) == 0; }));
  EXPECT_FALSE(std::any_of(g_calls.begin(), g_calls.end(),
                           [](auto& s) { return s.rfind("A.s3@", 0) == 0; }));
  // One frame before the freeze and 60 during it make 61/60 s, about 1.017 s.
  EXPECT_GT(Time::unscaledTime(), 1.0f);
  Time::SetTimeScale(1);
  // 40 frames give about 0.67 s of scaled time, enough for the frozen call and the half-second
  // wait to complete.
  Frames(40);
  EXPECT_EQ(a->pings, 1);
  EXPECT_TRUE(std::any_of(g_calls.begin(), g_calls.end(),
                          [](auto& s) { return s.rfind("A.s3@", 0) == 0; }));
}

TEST_F(CoreTest, RoutinesRunFirstSegmentAtOnceAndStopByName) {
  Recorder* a = Make("a");
  a->tag = "A";
  Frames(1);
  g_calls.clear();
  a->StartRoutine("Steps");
  // No frame has run since StartRoutine, so s1 was logged inside that call.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.s1"}));
  Frames(1);
  EXPECT_EQ(g_calls.back(), "A.s2@" + std::to_string(Time::frameCount()));
  a->StopRoutine("Steps");
  // One second is longer than the 0.5 s wait, so s3 would have appeared if the routine were still
  // alive; the log keeps just s1 and s2.
  Frames(60);
  EXPECT_EQ(g_calls.size(), 2u);

  // Predicate waits, and a deactivated object's routines stop.
  bool flag = false;
  int resumed = 0;
  struct Local {
    // A plain function with pointer parameters: the coroutine frame keeps its own copies of them,
    // whereas a lambda's captures would live in the lambda object and could die before the routine
    // resumes.
    static Routine Wait(bool* flag, int* resumed) {
      co_await WaitUntil{[flag] { return *flag; }};
      ++*resumed;
    }
  };
  a->StartRoutine(Local::Wait(&flag, &resumed));
  Frames(3);
  EXPECT_EQ(resumed, 0);
  flag = true;
  Frames(1);
  EXPECT_EQ(resumed, 1);
  flag = false;
  a->StartRoutine(Local::Wait(&flag, &resumed));
  // Deactivation ends the waiting routine, so raising the flag afterwards leaves the count at 1.
  a->gameObject().SetActive(false);
  flag = true;
  Frames(3);
  EXPECT_EQ(resumed, 1);
}

TEST_F(CoreTest, WeakReferencesReadEmptyAfterDestroyAtFrameEnd) {
  Recorder* a = Make("a");
  Recorder* b = Make("b");
  a->other = &b->gameObject();
  a->peer = b;
  Destroy(&b->gameObject());
  EXPECT_TRUE(a->other);  // destruction takes effect at the end of the frame
  Frames(1);
  EXPECT_FALSE(a->other);
  EXPECT_FALSE(a->peer);
  EXPECT_TRUE(a->other.dangling());
  EXPECT_TRUE(Has("R.OnDisable"));
  EXPECT_TRUE(Has("R.OnDestroy"));

  // Using the empty reference inside a callback: one error line, the frame goes on.
  a->tag = "A";
  // Boom is queued ahead of Ping for the same frame; Ping still running shows that an error ends
  // only the call that raised it.
  a->CallLater("Boom", 0);
  a->CallLater("Ping", 0);
  Frames(1);
  ASSERT_EQ(g_errors.size(), 1u);
  // The message names the object and the component type, which is how a failing script can be
  // located.
  EXPECT_NE(g_errors[0].find("a (Recorder)"), std::string::npos);
  EXPECT_NE(g_errors[0].find("destroyed"), std::string::npos);
  EXPECT_EQ(a->pings, 1);
}

TEST_F(CoreTest, DelayedDestroyAndDestroyedComponent) {
  Recorder* a = Make("a");
  Ref<Recorder> ra = a;
  Destroy(&a->gameObject(), 0.5f);
  // 29 frames are 0.483 s, just short of the delay; the two further frames reach 0.517 s.
  Frames(29);
  EXPECT_TRUE(ra);
  Frames(2);
  EXPECT_FALSE(ra);

  Recorder* b = Make("b");
  Ref<Recorder> rb = b;
  // Destroys the component alone, so its object can still be found by name but no longer has a
  // Recorder.
  Destroy(b);
  Frames(1);
  EXPECT_FALSE(rb);
  EXPECT_EQ(GameObject::Find("b")->GetComponent<Recorder>(), nullptr);
}

TEST_F(CoreTest, InstantiateRemapsReferencesInsideTheClone) {
  GameObject* outside = GameObject::Create("outside");
  GameObject* root = GameObject::Create("root");
  GameObject* kid = GameObject::Create("kid");
  kid->transform().SetParent(&root->transform());
  // The offset is local, so a clone placed at (5, 0, 0) has its kid at world (5, 1, 0).
  kid->transform().SetLocalPosition({0, 1, 0});
  auto* rr = root->AddComponent<Recorder>();
  auto* kr = kid->AddComponent<Recorder>();
  rr->value = 7;
  rr->other = kid;      // inside: remapped
  rr->peer = kr;        // inside: remapped
  kr->other = outside;  // outside: kept
  // Drops the originals' callbacks, so the comparison below sees those of the clone alone.
  g_calls.clear();

  GameObject* c = Instantiate(root, Vector3{5, 0, 0}, Quaternion::Identity());
  EXPECT_EQ(c->name(), "root(Clone)");
  auto* cr = c->GetComponent<Recorder>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->value, 7);
  Transform* ck = c->transform().Find("kid");
  ASSERT_NE(ck, nullptr);
  EXPECT_EQ(cr->other.get(), &ck->gameObject());
  // The clone's peer must be the Recorder on the cloned kid; pointing at the original kr would tie
  // two separate hierarchies together.
  EXPECT_EQ(cr->peer.get(), ck->gameObject().GetComponent<Recorder>());
  EXPECT_EQ(ck->gameObject().GetComponent<Recorder>()->other.get(), outside);
  EXPECT_NEAR(ck->position().x, 5, 1e-5f);
  EXPECT_NEAR(ck->position().y, 1, 1e-5f);
  // Awake/OnEnable for the clone's objects after the whole hierarchy exists.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"R.Awake", "R.OnEnable", "R.Awake", "R.OnEnable"}));
}

TEST_F(CoreTest, SendCallReachesAMethodByName) {
  Recorder* a = Make("a");
  a->gameObject().SendCall("Take", 2.5f);
  EXPECT_FLOAT_EQ(a->lastFloat, 2.5f);
  a->gameObject().SendCall("Take", 3);  // an int converts
  EXPECT_FLOAT_EQ(a->lastFloat, 3.f);
  // An unknown method name is logged as an error and does not throw out of SendCall.
  a->gameObject().SendCall("Missing");
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_NE(g_errors[0].find("Missing"), std::string::npos);
}

TEST_F(CoreTest, TransformHierarchyAndReparenting) {
  GameObject* p = GameObject::Create("p");
  GameObject* c = GameObject::Create("c");
  p->transform().SetPosition({1, 0, 0});
  p->transform().SetEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  c->transform().SetPosition({1, 0, 1});
  c->transform().SetParent(&p->transform());  // keeps the world pose
  EXPECT_NEAR(c->transform().position().x, 1, 1e-5f);
  EXPECT_NEAR(c->transform().position().z, 1, 1e-5f);
  // The child is 1 unit along z from the parent. Undoing the parent's 90 degree turn makes that -1
  // along x, and dividing by the scale of 2 gives -0.5.
  EXPECT_NEAR(c->transform().localPosition().x, -0.5f, 1e-5f);
  EXPECT_NEAR(c->transform().eulerAngles().y, 0, 1e-3f);
  // The parent now faces 180 degrees, so the local -0.5 becomes +1 after scaling, and 1 + 1 puts
  // the child at x = 2.
  p->transform().Rotate({0, 90, 0});
  EXPECT_NEAR(c->transform().position().x, 2, 1e-4f);  // child turns about the parent
  EXPECT_NEAR(c->transform().position().z, 0, 1e-4f);
  // Euler angles are read back in the 0 to 360 range: -85 + 360 = 275.
  c->transform().SetLocalEulerAngles({0, -85, 0});
  EXPECT_NEAR(c->transform().localEulerAngles().y, 275, 1e-3f);
  EXPECT_EQ(p->transform().GetChild(0), &c->transform());
  EXPECT_THROW(p->transform().GetChild(1), ScriptError);
  // Scale and the half turn take (0, 0, 1) to (0, 0, -2), and the parent's position makes it (1,
  // 0, -2); the inverse has to undo all three steps.
  Vector3 w = p->transform().TransformPoint({0, 0, 1});
  Vector3 back = p->transform().InverseTransformPoint(w);
  EXPECT_NEAR(back.z, 1, 1e-5f);
}

TEST_F(CoreTest, FindByTagSeesActiveObjectsOnly) {
  GameObject* a = GameObject::Create("a");
  a->SetTag("Player");
  EXPECT_EQ(GameObject::FindWithTag("Player"), a);
  a->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
  a->SetActive(true);
  Make("b");
  EXPECT_NE(FindFirstOfType<Recorder>(), nullptr);
}
