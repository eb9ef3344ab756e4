/*
 * Drives the scene system end to end: each test writes JSON scenes, prefabs and assets to a
 * temporary data folder, loads them through SceneManager and compares the live objects with the
 * text. Two components registered here do the observing. SceneProbe carries the fields that scene
 * files fill and logs its lifecycle callbacks to the list behind Calls(), while SceneKeeper
 * outlives scene changes and can run an asynchronous load from a coroutine. Loads requested with
 * LoadScene take effect at the end of a frame, so those tests must call Tick before they look at
 * the result. Calls() is shared by the whole process and has to be cleared before a stretch of
 * callbacks is compared.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/texture.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/capture.h"
#include "tests/support/temp_dir.h"

using namespace engine;
using testsupport::Capture;
using testsupport::TempDir;

enum class ProbeMode { Slow, Fast };
// These strings are what a scene file writes for the enum: "mode": "Fast" loads as
// ProbeMode::Fast, and a string outside the list, such as "Sideways", fails the load.
ENGINE_ENUM_NAMES(ProbeMode, "Slow", "Fast")

namespace {

// The list is a function-local static, so it is built on first use and lives on from test to test.
// The reference lets callers both append and clear.
std::vector<std::string>& Calls() {
  static std::vector<std::string> v;
  return v;
}

// A plain struct with its own Reflect, so it can be a field of a component. An error inside it
// names both levels: a string in "a" is reported under field 'nested' and field 'a'.
struct ProbeRecord {
  int a = 0;
  std::string b;
  void Reflect(Reflector& r) {
    r.f("a", a);
    r.f("b", b);
  }
};

// Holds one member for each kind of value the tests load: numbers, text, enum, vector, colour,
// references to objects, components, a prefab and assets, a list and a nested record.
class SceneProbe : public Behaviour {
 public:
  int count = 0;
  float speed = 0;
  std::string label;
  bool flag = false;
  Vector3 offset;
  Color tint;
  ProbeMode mode = ProbeMode::Slow;
  Ref<GameObject> target;
  Ref<Transform> targetTransform;
  Ref<SceneProbe> other;
  Ref<GameObject> prefab;
  Ref<AudioClip> clip;
  Ref<Texture2D> tex;
  Ref<TextAsset> text;
  std::vector<Ref<GameObject>> list;
  ProbeRecord nested;

  // The strings are the keys accepted under "fields" in the JSON, and error messages quote them. A
  // key without an entry here, such as "cuont", makes the whole scene fail, so a new member that
  // files should set needs a line here too.
  void Reflect(Reflector& r) override {
    r.f("count", count);
    r.f("speed", speed);
    r.f("label", label);
    r.f("flag", flag);
    r.f("offset", offset);
    r.f("tint", tint);
    r.f("mode", mode);
    r.f("target", target);
    r.f("targetTransform", targetTransform);
    r.f("other", other);
    r.f("prefab", prefab);
    r.f("clip", clip);
    r.f("tex", tex);
    r.f("text", text);
    r.f("list", list);
    r.f("nested", nested);
  }
  // The object's name is copied into the entry, so the log stays readable after the object has
  // been destroyed.
  void Awake() override { Calls().push_back("Awake " + gameObject().name()); }
  void Start() override { Calls().push_back("Start " + gameObject().name()); }
  void OnDestroy() override { Calls().push_back("OnDestroy " + gameObject().name()); }
};
// Scene files refer to the class by this name in "type"; a name with no registered class, such as
// "Nope", is an error.
REGISTER_COMPONENT(SceneProbe);

// Survives scene loads; optionally loads scene B asynchronously from a routine.
class SceneKeeper : public Behaviour {
 public:
  // Samples taken once per frame while the load is below 0.9, then the one value that ended the
  // wait.
  std::vector<float> progress;
  bool heldNotDone = false;
  bool finished = false;
  std::string sceneAfter;

  // Marking the root is enough for its children: KeeperChild survives the load of B along with
  // Keeper.
  void Awake() override { KeepAcrossLoads(&gameObject()); }
  // A coroutine that has to be handed to StartRoutine and then needs ticks to advance. It can
  // carry on past the switch to B because Awake has marked its object to survive.
  Routine LoadB() {
    auto op = SceneManager::LoadSceneAsync("B");
    // Cleared before the first co_await, so no frame passes in which B could become active by
    // itself.
    op->allowSceneActivation = false;
    // With activation held, progress stops at 0.9, so waiting here for 1 would not end.
    while (op->progress() < 0.9f) {
      progress.push_back(op->progress());
      co_await NextFrame{};
    }
    progress.push_back(op->progress());
    // Three spare frames give a load that ignored the hold time to activate, which the next check
    // would then notice.
    for (int i = 0; i < 3; ++i) co_await NextFrame{};
    heldNotDone = !op->isDone() && SceneManager::GetActiveScene().name == "A";
    op->allowSceneActivation = true;
    co_await op;
    // Read straight after the await, so it shows that the routine resumes with B already active.
    sceneAfter = SceneManager::GetActiveScene().name;
    // Set last, because the test stops ticking once it sees this flag and then reads the other
    // members.
    finished = true;
  }
};
REGISTER_COMPONENT(SceneKeeper);

// Gives every test a fresh runtime and a small data folder. The scene files themselves are written
// by the tests, after the folder has been taken into use, so being listed in the index does not
// require a file yet.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    Calls().clear();
    // The position in this list is the build index: A is 0, B is 1, Level is 2 and Bad is 3.
    dir.Write("scenes/index.json", R"({"scenes": ["A", "B", "Level", "Bad"]})");
    // "Broken" has text where a number belongs. The folder is still accepted with it, and the
    // error appears when the clip is asked for.
    dir.Write("assets/clips.json", R"({"Click": {"length": 0.25}, "Broken": {"length": "x"}})");
    dir.Write("assets/textures.json", R"({"Sky": {"width": 2, "height": 1, "color": "#FF0000"}})");
    dir.Write("resources/Words.txt", "English\tFrench\nYes\tOui\n");
    // Lies one folder above resources, where a lookup of "../secret" would land if names were
    // simply joined to the path.
    dir.Write("secret.txt", "not a resource");
    // Root and Barrel refer to each other by ids 1 and 2, which count inside the prefab. This lets
    // the tests check that each instance or clone is wired to its own parts and not to those of
    // the template.
    dir.Write("prefabs/Turret.json", R"({"root":
      {"id": 1, "name": "Turret", "components": [
         {"type": "SceneProbe", "fields": {"count": 1, "target": {"id": 2}}}],
       "children": [
         {"id": 2, "name": "Barrel", "components": [
            {"type": "SceneProbe", "fields": {"other": {"id": 1}}}]}]}})");
    ASSERT_TRUE(SceneManager::UseDataFolder(dir.path()));
  }
  // GoogleTest runs this even when an ASSERT has ended the test body early, so state does not leak
  // into the next test.
  void TearDown() override {
    Runtime::Reset();
    Application::Configure({});
  }

  // GoogleTest builds a new fixture object per test, so each test gets its own folder and files
  // cannot carry over.
  TempDir dir;
};

// Root refers to ids 2 and 3, which come after it in the file, so references can be settled only
// once all the objects are known.
TEST_F(SceneTest, LoadsObjectsFieldsAndReferencesInFileOrder) {
  dir.Write("scenes/Level.json", R"({"objects": [
    {"id": 1, "name": "Root", "tag": "Player", "layer": 3,
     "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "SceneProbe", "fields": {
        "count": 3, "speed": 1.5, "label": "hi", "flag": true, "offset": [1, 0, 0],
        "tint": "#FF000080", "mode": "Fast", "target": {"id": 2}, "targetTransform": {"id": 2},
        "other": {"id": 3}, "prefab": {"prefab": "Turret"}, "clip": {"asset": "Click"},
        "tex": {"asset": "Sky"}, "text": {"asset": "Words"},
        "list": [{"id": 1}, {"id": 2}, null], "nested": {"a": 5, "b": "x"}}}],
     "children": [
       {"id": 2, "name": "Child", "active": false, "transform": {"position": [0, 0, 1]},
        "components": [{"type": "SceneProbe"}]}]},
    {"id": 3, "name": "Second", "components": [{"type": "SceneProbe", "enabled": false},
                                             {"type": "AudioSource", "fields": {"volume": 0.5}}]},
    {"name": "Third", "components": [{"type": "SceneProbe"}]}
  ]})");
  // Has to exist before the load, since both the errors and the scene_loaded event checked below
  // are raised during it.
  Capture cap;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Level"));
  EXPECT_TRUE(cap.Errors().empty());

  Scene s = SceneManager::GetActiveScene();
  EXPECT_EQ(s.name, "Level");
  EXPECT_EQ(s.buildIndex, 2);

  GameObject* root = GameObject::FindWithTag("Player");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Root");
  EXPECT_EQ(root->layer(), 3);
  auto* p = root->GetComponent<SceneProbe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->count, 3);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_EQ(p->label, "hi");
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->offset, Vector3(1, 0, 0));
  // The last two digits of "#FF000080" are the alpha: hexadecimal 80 is 128, and 128 / 255 is
  // about 0.502.
  EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);
  EXPECT_EQ(p->mode, ProbeMode::Fast);
  EXPECT_EQ(p->nested.a, 5);
  EXPECT_EQ(p->nested.b, "x");

  // References to an object declared later, to a component, a prefab and assets.
  Transform* child = root->transform().Find("Child");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(p->target.get(), &child->gameObject());
  EXPECT_EQ(p->targetTransform.get(), child);
  GameObject* second = GameObject::Find("Second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(p->other.get(), second->GetComponent<SceneProbe>());
  ASSERT_TRUE(p->prefab);
  EXPECT_TRUE(p->prefab->isTemplate());
  EXPECT_EQ(GameObject::Find("Turret"), nullptr);  // templates are never found
  ASSERT_TRUE(p->clip);
  EXPECT_FLOAT_EQ(p->clip->length, 0.25f);
  ASSERT_TRUE(p->tex);
  EXPECT_EQ(p->tex->width(), 2);
  EXPECT_EQ(p->tex->pixels()[0], 255);
  ASSERT_TRUE(p->text);
  EXPECT_EQ(p->text->text(), "English\tFrench\nYes\tOui\n");
  ASSERT_EQ(p->list.size(), 3u);
  EXPECT_EQ(p->list[0].get(), root);
  // A JSON null becomes an empty reference that keeps its place, which is why the list still has
  // three entries.
  EXPECT_EQ(p->list[2].get(), nullptr);
  EXPECT_FLOAT_EQ(second->GetComponent<AudioSource>()->volume(), 0.5f);

  // Transforms are local to the parent; inactive objects stay inactive.
  EXPECT_NEAR(child->position().x, 1 + 2, 1e-4);  // (0,0,1) scaled 2, turned +90 about y
  // The turn moves the whole offset of 2 from z to x, leaving z at Root's own 3.
  EXPECT_NEAR(child->position().z, 3, 1e-4);
  EXPECT_FALSE(child->gameObject().activeSelf());

  // Creation callbacks ran once everything was loaded, in file order; inactive and disabled
  // components wait. Start follows the same order.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake Root", "Awake Second", "Awake Third"}));
  Calls().clear();
  Runtime::Get().Tick(1 / 60.f);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Start Root", "Start Third"}));

  auto loaded = cap.Events("scene_loaded");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0], (nlohmann::json{{"name", "Level"}, {"index", 2}}));
}

TEST_F(SceneTest, PrefabInstancesAndClonesRemapInnerReferences) {
  // Two sets of ids meet in an override. "object": 2 is the Barrel inside the prefab, while the
  // value {"id": 11} is the Spawner in this scene. Without "object" the override goes to the
  // prefab's root, so count 7 lands on T1 itself.
  dir.Write("scenes/Level.json", R"({"objects": [
    {"id": 10, "prefab": "Turret", "name": "T1", "transform": {"position": [5, 0, 0]},
     "overrides": [{"component": "SceneProbe", "field": "count", "value": 7},
                   {"object": 2, "component": "SceneProbe", "field": "target", "value": {"id": 11}}]},
    {"id": 11, "name": "Spawner", "components": [{"type": "SceneProbe", "fields": {
        "prefab": {"prefab": "Turret"}, "target": {"id": "10/2"}}}]}
  ]})");
  Capture cap;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Level"));
  // The message is evaluated only when the assertion fails, so Errors()[0] is not touched while
  // the list is empty.
  ASSERT_TRUE(cap.Errors().empty()) << cap.Errors()[0];

  GameObject* t1 = GameObject::Find("T1");
  ASSERT_NE(t1, nullptr);
  EXPECT_FLOAT_EQ(t1->transform().position().x, 5);
  auto* rootProbe = t1->GetComponent<SceneProbe>();
  GameObject* barrel = &t1->transform().Find("Barrel")->gameObject();
  auto* barrelProbe = barrel->GetComponent<SceneProbe>();
  EXPECT_EQ(rootProbe->count, 7);                  // instance override
  EXPECT_EQ(rootProbe->target.get(), barrel);      // the instance's own child
  EXPECT_EQ(barrelProbe->other.get(), rootProbe);  // and its own root
  GameObject* spawner = GameObject::Find("Spawner");
  EXPECT_EQ(barrelProbe->target.get(), spawner);  // an override naming a scene object
  auto* sp = spawner->GetComponent<SceneProbe>();
  EXPECT_EQ(sp->target.get(), barrel);  // "10/2": object 2 inside instance 10

  // Instantiating the template: references inside the clone point at the clone.
  GameObject* tmpl = sp->prefab.get();
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->GetComponent<SceneProbe>()->count, 1);  // overrides do not touch the template
  GameObject* clone = Instantiate(tmpl);
  ASSERT_NE(clone, nullptr);
  EXPECT_FALSE(clone->isTemplate());
  GameObject* cloneBarrel = &clone->transform().Find("Barrel")->gameObject();
  auto* cp = clone->GetComponent<SceneProbe>();
  EXPECT_EQ(cp->target.get(), cloneBarrel);
  EXPECT_EQ(cloneBarrel->GetComponent<SceneProbe>()->other.get(), cp);
  // Neither loading T1 nor cloning has redirected the template's own reference; it still points at
  // the template's Barrel.
  EXPECT_EQ(tmpl->GetComponent<SceneProbe>()->target.get(),
            &tmpl->transform().Find("Barrel")->gameObject());
  // One template per prefab, whoever asks.
  EXPECT_EQ(SceneFiles::PrefabTemplate("Turret"), tmpl);
}

// Follows one change of scene from request to result, comparing the component callbacks, the
// subscribed handlers and the captured events, which must agree on the order: old scene out, then
// new scene in.
TEST_F(SceneTest, LoadAtEndOfFrameDestroysOldSceneFirstAndKeepsSurvivors) {
  dir.Write("scenes/A.json", R"({"objects": [
    {"name": "Keeper", "components": [{"type": "SceneKeeper"}],
     "children": [{"name": "KeeperChild"}]},
    {"name": "Old", "components": [{"type": "SceneProbe"}]}]})");
  dir.Write("scenes/B.json", R"({"objects": [
    {"name": "New", "components": [{"type": "SceneProbe"}]}]})");
  Capture cap;
  std::vector<std::string> events;
  // The handlers write to the local list by reference, so they must be unsubscribed before it goes
  // out of scope.
  int on = SceneManager::sceneLoaded.Subscribe([&](const Scene& s) {
    events.push_back("loaded " + s.name + " " + std::to_string(s.buildIndex));
  });
  int off = SceneManager::sceneUnloaded.Subscribe(
      [&](const Scene& s) { events.push_back("unloaded " + s.name); });

  ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
  // A Ref tests false once its object is destroyed, so it can be checked after the load, when a
  // raw pointer to Old would dangle.
  Ref<GameObject> keeper(GameObject::Find("Keeper"));
  Ref<GameObject> old(GameObject::Find("Old"));
  // Lets Start run for scene A first; the clear below then leaves a log with nothing but the
  // effects of the switch.
  Runtime::Get().Tick(1 / 60.f);
  Calls().clear();

  SceneManager::LoadScene("B");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");  // nothing happens before the frame ends
  EXPECT_TRUE(old);
  Runtime::Get().Tick(1 / 60.f);

  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_FALSE(old);
  ASSERT_TRUE(keeper);
  EXPECT_NE(GameObject::Find("KeeperChild"), nullptr);
  EXPECT_NE(GameObject::Find("New"), nullptr);
  // There is no "Start New" yet, because B arrives at the end of the frame and Start waits for the
  // next one. Keeper is absent because SceneKeeper does not log.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDestroy Old", "Awake New"}));
  EXPECT_EQ(events, (std::vector<std::string>{"loaded A 0", "unloaded A", "loaded B 1"}));
  std::vector<std::string> trace;
  for (auto& [ev, f] : cap.AllEvents())
    if (ev.starts_with("scene_")) trace.push_back(ev + " " + f["name"].get<std::string>());
  EXPECT_EQ(trace,
            (std::vector<std::string>{"scene_loaded A", "scene_unloaded A", "scene_loaded B"}));

  // Unsubscribed handlers hear nothing; loading by build index reloads A beside the survivor.
  SceneManager::sceneLoaded.Unsubscribe(on);
  SceneManager::sceneUnloaded.Unsubscribe(off);
  events.clear();
  // A's file has a Keeper of its own, so two objects now share that name. The Ref still means the
  // first one, which a search by name could not promise.
  SceneManager::LoadScene(0);
  Runtime::Get().Tick(1 / 60.f);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(keeper);
  EXPECT_EQ(GameObject::Find("New"), nullptr);
  EXPECT_TRUE(cap.Errors().empty());
}

TEST_F(SceneTest, RoutineAwaitsAsyncLoadWithHeldActivation) {
  dir.Write("scenes/A.json", R"({"objects": [
    {"name": "Loader", "components": [{"type": "SceneKeeper"}]},
    {"name": "Old"}]})");
  dir.Write("scenes/B.json", R"({"objects": [{"name": "New"}]})");
  ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
  // The raw pointer stays usable through the load because SceneKeeper marks its object to survive.
  auto* k = GameObject::Find("Loader")->GetComponent<SceneKeeper>();
  k->StartRoutine(k->LoadB());
  // The limit of 20 frames turns a load that never completes into a failed assertion instead of an
  // endless loop.
  for (int i = 0; i < 20 && !k->finished; ++i) Runtime::Get().Tick(1 / 60.f);

  ASSERT_TRUE(k->finished);
  EXPECT_TRUE(k->heldNotDone);
  EXPECT_EQ(k->sceneAfter, "B");
  // At least one sample below 0.9 and the final one, so the load cannot have been complete at the
  // first look.
  ASSERT_GE(k->progress.size(), 2u);
  EXPECT_FLOAT_EQ(k->progress.front(), 0.0f);
  EXPECT_FLOAT_EQ(k->progress.back(), 0.9f);
  for (size_t i = 1; i < k->progress.size(); ++i) EXPECT_GE(k->progress[i], k->progress[i - 1]);
  EXPECT_EQ(GameObject::Find("Old"), nullptr);
  EXPECT_NE(GameObject::Find("New"), nullptr);
}

TEST_F(SceneTest, BadScenesAreOneErrorNamingTheFaultAndLeaveTheOldSceneAsItWas) {
  dir.Write("scenes/A.json",
            R"({"objects": [{"name": "Old", "components": [{"type": "SceneProbe"}]}]})");
  dir.Write(
      "prefabs/BadPrefab.json",
      R"({"root": {"name": "BP", "components": [{"type": "SceneProbe", "fields": {"nope": 1}}]}})");
  ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
  Ref<GameObject> old(GameObject::Find("Old"));
  // Baseline for the cases below: after each refused load the count must be the same, so no
  // half-built object may remain.
  size_t objects = Runtime::Get().LiveObjects().size();

  // Builds a scene around one possible fault. The cases rely on its ids: 1 is First with a probe,
  // 2 is Bare without components and 3 is X, which receives probeFields. The extra text lands
  // after X in the object list, so it must start with a comma.
  auto scene = [](const std::string& probeFields, const std::string& extra = "") {
    return R"({"objects": [{"id": 1, "name": "First", "components": [{"type": "SceneProbe"}]},
      {"id": 2, "name": "Bare"},
      {"id": 3, "name": "X", "components": [{"type": "SceneProbe", "fields": )" +
           probeFields + "}]}" + extra + "]}";
  };
  // A chain of prefabs, each the root of the one before, deeper than any scene needs.
  for (int i = 0; i < 140; ++i) {
    // Chain0 to Chain139 each name the next file. If the scene's object C is level 1, the root in
    // Chain0 is level 2 and the one in Chain127 is level 129, the first beyond the limit of 128
    // and the file the error names.
    dir.Write("prefabs/Chain" + std::to_string(i) + ".json",
              R"({"root": {"prefab": "Chain)" + std::to_string(i + 1) + R"("}})");
  }
  dir.Write("prefabs/Chain140.json", R"({"root": {"name": "End"}})");
  // Eighteen small prefabs, each holding the next twice: 262,144 objects from a few lines.
  for (int i = 0; i < 18; ++i) {
    const std::string next = "Bomb" + std::to_string(i + 1);
    // Bomb0 asks for two of Bomb1, these for four of Bomb2, and so on to 2^18 leaves. The nesting
    // stays far below 128 levels, so it is the limit on the number of objects that has to stop it.
    dir.Write("prefabs/Bomb" + std::to_string(i) + ".json",
              R"({"root": {"name": "B", "children": [{"prefab": ")" + next + R"("}, {"prefab": ")" +
                  next + R"("}]}})");
  }
  dir.Write("prefabs/Bomb18.json", R"({"root": {"name": "Leaf"}})");
  // 1e400 is too large even for a double, so the parser itself rejects the file. A value like 1e39
  // parses as a double and is refused later, when it is checked against a float's range.
  dir.Write("prefabs/Huge.json",
            R"({"root": {"name": "H", "transform": {"scale": [1e400, 1, 1]}}})");
  // Twenty thousand objects, each the only child of the one before.
  std::string deepChildren = R"({"objects": [)";
  for (int i = 0; i < 20000; ++i) deepChildren += R"({"name": "N", "children": [)";
  // Closes every bracket, so the text is well formed and its depth is the one thing wrong with it.
  for (int i = 0; i < 20000; ++i) deepChildren += "]}";
  deepChildren += "]}";

  struct Case {
    // The complete text of Bad.json, and the fragments that must all occur in the single error it
    // causes.
    std::string file;
    std::vector<std::string> expect;
  } cases[] = {
      {R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})",
       {"scenes/Bad.json", "object 'X'", "component 'Nope'", "unknown component class"}},
      {scene(R"({"cuont": 1})"),
       {"object 'X' (id 3)", "component 'SceneProbe'", "unknown field 'cuont'"}},
      {scene(R"({"count": "three"})"), {"object 'X'", "field 'count'", "expected an integer"}},
      {scene(R"({"flag": 1})"), {"field 'flag'", "true or false"}},
      {scene(R"({"offset": [1, 2]})"), {"field 'offset'", "[x, y, z]"}},
      // Numbers beyond a float would be held as infinity.
      {scene(R"({"speed": 1e39})"), {"field 'speed'", "float's range", "1e+39"}},
      {scene(R"({"offset": [1, -1e39, 0]})"), {"field 'offset'", "[x, y, z]"}},
      {scene(R"({"tint": [1, 1, 4e38]})"), {"field 'tint'", "colour"}},
      {scene(R"({"mode": "Sideways"})"), {"field 'mode'", "unknown enum member"}},
      {scene(R"({"nested": {"a": "x"}})"), {"field 'nested'", "field 'a'"}},
      {scene(R"({"list": [{"id": 1}, 5]})"), {"field 'list'", "[1]"}},
      {scene(R"({"target": {"id": 99}})"), {"field 'target'", "no object with id 99"}},
      {scene(R"({"other": {"id": 2}})"), {"field 'other'", "'Bare' has no component"}},
      {scene(R"({"target": "First"})"), {"field 'target'", "a reference is"}},
      {scene(R"({"clip": {"asset": "Nope"}})"), {"field 'clip'", "no asset named 'Nope'"}},
      {scene(R"({"clip": {"asset": "Broken"}})"),
       {"field 'clip'", "assets/clips.json", "'Broken'", "field 'length'"}},
      {scene(R"({"prefab": {"prefab": "Missing"}})"),
       {"field 'prefab'", "prefabs/Missing.json", "not found"}},
      {scene("{}", R"(, {"name": "P", "prefab": "BadPrefab"})"),
       {"scenes/Bad.json: object 'P', prefab 'BadPrefab' > prefabs/BadPrefab.json: object 'BP'",
        "component 'SceneProbe'", "unknown field 'nope'"}},
      {scene("{}", R"(, {"name": "Y", "tga": "Player"})"), {"object 'Y'", "unknown key 'tga'"}},
      {scene("{}", R"(, {"name": "Y", "transform": {"position": [1, 2]}})"),
       {"object 'Y'", "transform 'position'"}},
      {scene("{}", R"(, {"id": 1, "name": "Twin"})"), {"object 'Twin'", "id 1 is used twice"}},
      {scene(
           "{}",
           R"(, {"name": "Inst", "prefab": "Turret", "overrides": [{"component": "AudioSource", "field": "volume", "value": 1}]})"),
       {"object 'Inst'", "component 'AudioSource'", "lacks"}},
      {R"({"objects": [{"name": "X"})", {"scenes/Bad.json", "malformed JSON"}},
      {R"([1, 2])", {"scenes/Bad.json", "a scene file is"}},
      {scene(R"({"speed": 1e400})"), {"scenes/Bad.json", "malformed JSON", "1e400"}},
      {scene("{}", R"(, {"name": "P", "prefab": "Huge"})"),
       {"object 'P'", "prefabs/Huge.json", "malformed JSON"}},
      {deepChildren, {"scenes/Bad.json", "nested deeper than 256 levels"}},
      {scene("{}", R"(, {"name": "C", "prefab": "Chain0"})"),
       {"prefabs/Chain127.json", "objects nested deeper than 128 levels"}},
      {scene("{}", R"(, {"name": "P", "prefab": "Bomb0"})"),
       {"scenes/Bad.json: object 'P', prefab 'Bomb0' > prefabs/Bomb0.json",
        "the file builds more than 10000 objects (prefab instances included)"}},
  };
  for (auto& c : cases) {
    // Cut to 200 characters because the deeply nested case is over half a megabyte long.
    SCOPED_TRACE(c.file.substr(0, 200));
    // Each round overwrites the same file, so this also relies on the scene being read afresh at
    // every load.
    dir.Write("scenes/Bad.json", c.file);
    Calls().clear();
    // Created anew in each round, so the count of exactly one error belongs to this case alone.
    Capture cap;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bad"));
    auto errors = cap.Errors();
    ASSERT_EQ(errors.size(), 1u);
    for (auto& e : c.expect) EXPECT_NE(errors[0].find(e), std::string::npos) << errors[0];
    EXPECT_TRUE(Calls().empty());  // nothing of the bad scene was created or woken
    EXPECT_TRUE(old);
    EXPECT_EQ(Runtime::Get().LiveObjects().size(), objects);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "A");
    EXPECT_TRUE(cap.Events("scene_loaded").empty());
  }

  // Scenes outside the list, by name or by index, are refused the same way.
  Capture cap;
  SceneManager::LoadScene("Elsewhere");
  // The index lists four scenes, so 17 is out of range.
  SceneManager::LoadScene(17);
  auto op = SceneManager::LoadSceneAsync("Elsewhere");
  // A refused request comes back already done and failed, so code that waits for isDone does not
  // wait forever.
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  // Lets a frame end, the moment at which a wrongly accepted LoadScene would have replaced A.
  Runtime::Get().Tick(1 / 60.f);
  EXPECT_EQ(cap.Errors().size(), 3u);
  EXPECT_TRUE(old);
}

TEST_F(SceneTest, AssetsAndTextResourcesAreFoundByNameOnly) {
  // Compares pointers: the second request returns the same clip and not another copy.
  EXPECT_EQ(Assets::Load<AudioClip>("Click"), Assets::Load<AudioClip>("Click"));
  EXPECT_EQ(Assets::LoadText("Words").value_or(""), "English\tFrench\nYes\tOui\n");
  EXPECT_FALSE(Assets::LoadText("Missing").has_value());
  EXPECT_FALSE(Assets::LoadText("../secret").has_value());
  EXPECT_FALSE(Assets::LoadText("/etc/hostname").has_value());
  EXPECT_EQ(Assets::Load<Texture2D>("Click"), nullptr);  // another kind's name
  // The unique_ptr passes ownership to Assets; the returned pointer is just a way to reach the
  // clip.
  auto* mine = Assets::Add(std::make_unique<AudioClip>("Beep"));
  EXPECT_EQ(Assets::Load<AudioClip>("Beep"), mine);

  // Starts after the lookups above, so the one error counted below comes from "Broken".
  Capture cap;
  EXPECT_EQ(Assets::Load<AudioClip>("Broken"), nullptr);
  ASSERT_EQ(cap.Errors().size(), 1u);
  EXPECT_NE(cap.Errors()[0].find("assets/clips.json: asset 'Broken'"), std::string::npos);
}

}  // namespace

namespace {
// Loads the scene from the source tree's own data folder, so an edit there that breaks the format
// or the checked values shows up here. The path is joined by literal concatenation, so
// BALLGAME_SOURCE_DIR must expand to a string literal.
TEST(SceneData, ShippedExampleLoads) {
  Runtime::Reset();
  ASSERT_TRUE(SceneManager::UseDataFolder(BALLGAME_SOURCE_DIR "/data"));
  Capture cap;
  ASSERT_TRUE(SceneManager::LoadSceneNow("Example"));
  EXPECT_TRUE(cap.Errors().empty());
  GameObject* music = GameObject::Find("Music");
  ASSERT_NE(music, nullptr);
  // Speaker is inactive, yet searching from its parent's transform still reaches it.
  Transform* t = music->transform().Find("Speaker");
  ASSERT_NE(t, nullptr);
  GameObject* speaker = &t->gameObject();
  EXPECT_NEAR(t->position().z, 2, 1e-5);
  EXPECT_FALSE(speaker->activeSelf());
  EXPECT_FLOAT_EQ(speaker->GetComponent<AudioSource>()->volume(), 0.5f);
  EXPECT_NE(Assets::Load<AudioClip>("BUTTON"), nullptr);
  // The same clean-up as the fixture's TearDown, written out because a plain TEST has no fixture.
  Runtime::Reset();
  Application::Configure({});
}
}  // namespace
