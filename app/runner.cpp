#include "app/runner.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "app/loopback.h"
#include "app/objects.h"
#include "app/scenario.h"
#include "app/summary.h"
#include "app/trace_writer.h"
#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/state_dump.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/net/host_policy.h"
#include "engine/net/web_request.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "engine/ui/selectable.h"
#include "sdk/device/device.h"
#include "sdk/sdk.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using json = nlohmann::json;

// A fault of the system that ends the run (exit code 1).
struct SystemFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How long the runner waits for the network to settle between frames before it goes on.
constexpr auto kSettleLimit = std::chrono::seconds(10);

// Integers are tested first because is_number() holds for them too: 3 becomes an int, 3.0 a float.
// Null, lists and objects give an empty Arg.
engine::Arg ToArg(const json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (j.is_number_integer() || j.is_number_unsigned()) return j.get<int>();
  if (j.is_number()) return j.get<float>();
  if (j.is_string()) return j.get<std::string>();
  return {};
}

// Skips a component already marked for destruction, so that no step or set entry acts on one that
// is on its way out.
engine::Component* ComponentOf(GameObject& g, const std::string& cls) {
  for (auto& c : g.components())
    if (c->IsAlive() && !c->state().destroyRequested && c->TypeName() == cls) return c.get();
  return nullptr;
}

// Depth first, with a parent ahead of its children.
void CollectHierarchy(GameObject* g, std::vector<GameObject*>& out) {
  out.push_back(g);
  for (engine::Transform* t : g->transform().children()) CollectHierarchy(&t->gameObject(), out);
}

// A file that cannot be opened gives nullopt, an empty one an empty string; Play relies on the
// difference when it compares save files.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One run with the state it changes. The destructor calls Cleanup, so holds are lifted and a
// temporary folder is removed even when Play returns early or throws.
class Session {
 public:
  explicit Session(const RunOptions& o) : opt_(o) {}
  ~Session() { Cleanup(); }

  int Play();

 private:
  void Prepare();
  std::string PrepareFolders();
  void ConfigureServices();
  void WritePresets();
  void ApplyStatics();
  void LoadFirstScene(const std::string& data);
  void PlayFrames();
  void Apply(const Step& s);
  engine::GameObject* Find(const Step& s, const std::string& selector, bool allowInactive);
  void ApplyCall(const Step& s);
  void ApplyPlace(const Step& s);
  void ApplyProbe(const Step& s);
  void ApplySets(const std::vector<GameObject*>& roots);
  void Settle();
  void DeliverNetwork(double t);
  void CheckPending();
  json StateFields() const;
  void Cleanup();
  // Does not return, so callers use a pointer after their null check without an else branch.
  [[noreturn]] void StepFault(const Step& s, const std::string& what) {
    throw ScenarioError(s.Where() + ": " + what);
  }

  RunOptions opt_;
  // Not just input: ConfigureServices rewrites its set values and sdk settings once the server's
  // address is known.
  Scenario sc_;
  TraceWriter trace_;
  Summary summary_;
  // Declared after trace_, whose time() its clock reads from handler threads, so that it is
  // destroyed first.
  std::unique_ptr<LoopbackServer> server_;
  // Kept without a trailing slash, since file names are appended with "/".
  std::string persistent_;
  // True only for a folder this run made itself; Cleanup deletes no other.
  bool tempPersistent_ = false;
  // Set once the trace is installed; without it Play writes neither the closing state line nor the
  // summary.
  bool started_ = false;
  // Set by a `quit` step or after the game asked to quit; it stops the step loop as well as the
  // frame loop.
  bool ended_ = false;
  std::optional<std::string> pending_;  // a scenario fault found inside a scene load
  // One flag for each entry of sc_.sets, in the same order. Entries for statics stay false, and
  // the closing warning passes over them.
  std::vector<bool> setApplied_;
  std::optional<std::string> saveBefore_;
  // The last `state` step's line.
  struct StateLine {
    size_t lines;  // the trace's line count just after it
    double time;
    json state;
  };
  std::optional<StateLine> lastState_;
  bool cleaned_ = false;
};

void Session::Prepare() {
  engine::Runtime::Reset();
  sdk::Reset();
  engine::Random::InitState(sc_.seed);
  engine::Trace::SetVerbose(opt_.verbose);
  // Holding starts before the first scene loads, so that completions of requests made during the
  // load also wait for DeliverNetwork.
  engine::net::HoldCompletions(true);

  // Folders first: everything below reads them.
  std::string data = PrepareFolders();
  trace_.Install(opt_.verbose);
  // From here on a fault is logged and followed by a state line. One thrown earlier, such as a
  // missing data folder, is reported on stderr only.
  started_ = true;
  trace_.SetClock(0, 0);
  if (!engine::SceneManager::UseDataFolder(data))
    throw ScenarioError("data: " + data + ": " + engine::SceneFiles::SceneListProblem());

  ConfigureServices();
  WritePresets();
  ApplyStatics();
  // Read after the presets, so that a save file supplied by the scenario does not count as written
  // by the game.
  saveBefore_ = ReadFile(persistent_ + "/SaveData.sd");

  setApplied_.assign(sc_.sets.size(), false);
  // Must come before LoadFirstScene, or the objects of the first scene would miss their `set`
  // values.
  engine::SceneManager::sceneBuilt.Subscribe(
      [this](const engine::Scene&, const std::vector<GameObject*>& roots) { ApplySets(roots); });
  LoadFirstScene(data);
}

// The data folder and the persistent folder (the scenario's, or a fresh temporary one), made
// known to the engine. Returns the data folder.
std::string Session::PrepareFolders() {
  std::string data = opt_.data  ? *opt_.data
                     : sc_.data ? *sc_.data
                                : engine::Application::dataPath();
  if (!fs::is_directory(data)) throw ScenarioError("data: no folder " + data);
  // Absolute, so that the trace shows it as ${data} wherever the checkout or the working folder is.
  data = fs::absolute(data).lexically_normal().string();
  while (data.size() > 1 && data.back() == '/') data.pop_back();
  if (sc_.persistent) {
    std::error_code ec;
    fs::create_directories(*sc_.persistent, ec);
    std::error_code statEc;
    if (!fs::is_directory(*sc_.persistent, statEc)) {
      // A path through something that is no folder is the scenario's fault; a folder that the
      // system does not let us make (a read-only or full disk, no permission) is the system's.
      const bool notAFolder = ec == std::errc::not_a_directory ||
                              fs::exists(fs::symlink_status(*sc_.persistent, statEc));
      std::string why = "persistent: cannot make the folder " + *sc_.persistent;
      if (notAFolder) throw ScenarioError(why + ": it names something that is not a folder");
      throw SystemFault(why + (ec ? ": " + ec.message() : ""));
    }
    persistent_ = fs::absolute(*sc_.persistent).lexically_normal().string();
  } else {
    std::string templ = (fs::temp_directory_path() / "ballgame-run-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw SystemFault("cannot make a temporary persistent folder");
    persistent_ = templ;
    tempPersistent_ = true;
  }
  while (persistent_.size() > 1 && persistent_.back() == '/') persistent_.pop_back();
  trace_.AddSubstitution(persistent_, "${persistent}");
  // The data folder where a path or a packaged-file address goes on from it ("!/assets/...").
  trace_.AddSubstitution(data + "/", "${data}/");
  trace_.AddSubstitution(data + "!", "${data}!");

  engine::AppSettings settings = engine::Application::Settings();
  settings.persistentDataPath = persistent_;
  settings.dataPath = data;
  engine::Application::Configure(settings);
  engine::net::SetPackagedDataPath(data);
  engine::Screen::SetResolution(sc_.screenWidth, sc_.screenHeight);
  return data;
}

// The network (offline, or the loopback server with its answers) and the SDK stand-ins'
// settings. "${http}" in `set` values and in the `sdk` settings becomes the server's address.
void Session::ConfigureServices() {
  auto mentionsServer = [](const json& j) { return j.dump().find("${http}") != std::string::npos; };
  bool wantsServer = sc_.hasHttp || mentionsServer(sc_.sdk);
  for (const auto& s : sc_.sets) wantsServer = wantsServer || mentionsServer(s.value);
  if (wantsServer) {
    server_ = std::make_unique<LoopbackServer>(sc_.http, [this] { return trace_.time(); });
    std::string why;
    if (!server_->Start(&why)) throw SystemFault("loopback HTTP server: " + why);
    for (auto& s : sc_.sets) ExpandHttp(s.value, server_->baseUrl());
    ExpandHttp(sc_.sdk, server_->baseUrl());
    trace_.AddSubstitution(server_->baseUrl(), "${http}");
  }

  if (!sc_.sdk.is_null()) {
    try {
      sdk::Configure(sc_.sdk);
    } catch (const sdk::SettingsError& e) {
      throw ScenarioError(e.what());
    }
  }
  // Offline last: the device's settings may not bring the network back.
  engine::net::SetOffline(sc_.offline);
  engine::net::SetLoopbackOnly(!opt_.network);
  if (sc_.offline) {
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // Only the network goes: the device's other settings (its clock) stay as configured.
    sdk::device::Simulated().Fire({{"reachability", "none"}});
  }
}

// Files, preferences and the progress record in place before the first scene.
void Session::WritePresets() {
  for (const auto& [name, bytes] : sc_.files) {
    fs::path p = fs::path(persistent_) / name;
    std::error_code ec;
    // A name may contain subfolders, so they are made first; a failure here surfaces as the failed
    // write below.
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw SystemFault("files." + name + ": cannot write " + p.string());
  }
  for (const auto& [key, value] : sc_.prefs) {
    if (value.is_string()) {
      engine::Prefs::SetString(key, value.get<std::string>());
    } else {
      engine::Prefs::SetInt(key, value.get<int>());
    }
  }
  if (!sc_.progress) return;
  try {
    // A false result means that there is no such record to fill, which is worth a warning but does
    // not stop the run.
    if (!engine::StateDump::ApplyPreset("progress", *sc_.progress))
      engine::Log::Warning(
          "progress: the progress record is not available in this build; the progress file "
          "was not written");
  } catch (const engine::FieldError& e) {
    // A field the record lacks, or a value of the wrong type: the scenario's fault.
    throw ScenarioError(std::string("progress: ") + e.what());
  } catch (const std::exception& e) {
    // The file could not be written (a full or read-only disk): the system's.
    throw SystemFault(std::string("progress: ") + e.what());
  }
}

// `set` entries that name a static of a game class; statics live for the whole run, so they are
// set once, before the first scene.
void Session::ApplyStatics() {
  for (size_t i = 0; i < sc_.sets.size(); ++i) {
    const FieldSet& s = sc_.sets[i];
    // Entries for objects are left to ApplySets, which runs once their scene has been built.
    if (s.staticClass.empty()) continue;
    // Counts positions in the whole `set` list, entries for objects included, so the number in a
    // message matches the scenario.
    std::string w = "set[" + std::to_string(i) + "]";
    using engine::StateDump::SetResult;
    SetResult r;
    try {
      r = engine::StateDump::SetStatic(s.staticClass, s.field, s.value);
    } catch (const std::exception& e) {
      throw ScenarioError(w + ": " + s.staticClass + "." + s.field + ": " + e.what());
    }
    if (r == SetResult::NoClass)
      throw ScenarioError(w + ": no class '" + s.staticClass + "' shows statics in the state line");
    if (r == SetResult::NoField)
      throw ScenarioError(w + ": " + s.staticClass + " has no static '" + s.field + "'");
  }
}

void Session::LoadFirstScene(const std::string& data) {
  std::string first;
  if (sc_.scene) {
    first = *sc_.scene;
    if (engine::SceneFiles::BuildIndexOf(first) < 0)
      throw ScenarioError("scene: '" + first + "' is not in the scene list of " + data);
  } else {
    first = engine::SceneFiles::SceneList()[0];  // UseDataFolder made sure the list has one
  }
  std::string why;
  bool loaded = engine::SceneManager::LoadSceneNow(first, &why);
  CheckPending();
  if (!loaded) throw SystemFault("the first scene '" + first + "' could not be loaded: " + why);
  Settle();
}

void Session::ApplySets(const std::vector<GameObject*>& roots) {
  // Runs as a handler inside the scene load, so a fault is stored in pending_ and not thrown
  // through the engine. The first one stands; later entries and later scenes are then skipped.
  if (pending_ || sc_.sets.empty()) return;
  std::vector<GameObject*> all;
  for (GameObject* r : roots) CollectHierarchy(r, all);
  for (size_t i = 0; i < sc_.sets.size() && !pending_; ++i) {
    const FieldSet& s = sc_.sets[i];
    if (!s.staticClass.empty()) continue;
    std::string w = "set[" + std::to_string(i) + "]";
    for (GameObject* g : all) {
      // Every object of that name is set, not just the first, and each needs the component. An
      // entry that matches nothing is no fault yet, because a later scene may hold the object.
      if (g->name() != s.object) continue;
      engine::Component* c = ComponentOf(*g, s.component);
      if (!c) {
        pending_ = w + ": object '" + s.object + "' has no component " + s.component;
        return;
      }
      auto fl = engine::FieldList::Of(*c);
      engine::FieldAccess* f = fl.Find(s.field);
      if (!f) {
        pending_ = w + ": " + s.component + " has no field '" + s.field + "'";
        return;
      }
      engine::PlainLoadContext ctx(true);
      try {
        f->Load(s.value, ctx);
      } catch (const std::exception& e) {
        pending_ = w + ": " + s.component + "." + s.field + ": " + e.what();
        return;
      }
      setApplied_[i] = true;
    }
  }
}

void Session::CheckPending() {
  if (pending_) {
    std::string m = *pending_;
    // Cleared before the throw, so that the same fault is not raised twice.
    pending_.reset();
    throw ScenarioError(m);
  }
}

// Waits until the network has settled: every unfinished request is held, by the loopback server
// (an answer not yet due) or by the net facility (a completion not yet released), or waits for
// a worker behind held ones.
void Session::Settle() {
  auto deadline = std::chrono::steady_clock::now() + kSettleLimit;
  for (;;) {
    auto a = engine::net::CurrentActivity();
    size_t held = a.held + (server_ ? server_->Held() : 0);
    // Requests that a worker has taken up. The std::min keeps the unsigned subtraction from
    // wrapping should more be reported waiting than unfinished.
    size_t running = a.unfinished - std::min(a.waiting, a.unfinished);
    // With 4 workers, 6 unfinished and 2 waiting, 4 are running: if all 4 are held, nothing can
    // move and the network is quiet; if 3 are held, one is still in motion. With 3 running and 1
    // waiting, a worker is free to take the waiting one, so the loop goes on.
    bool quiet = running <= held && (a.waiting == 0 || running >= a.workers);
    if (quiet) return;
    // Running out of time only prints a notice; the run carries on with whatever has arrived.
    if (std::chrono::steady_clock::now() > deadline) {
      std::fprintf(stderr, "ballgame: the network did not settle within %lld s at frame %llu\n",
                   static_cast<long long>(kSettleLimit.count()),
                   static_cast<unsigned long long>(trace_.frame()));
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// At a frame's start: answers due by `t` go out, and every request that has ended since the last
// frame completes now, in request order.
void Session::DeliverNetwork(double t) {
  // Repeats because a released completion can start a new request or free a worker for a waiting
  // one, and either may finish at the same `t`. Answers due later stay with the server and do not
  // keep the loop going.
  for (;;) {
    if (server_) server_->ReleaseDue(t);
    // An answer just released has left the server's count, so this waits until the client has
    // received it and holds its completion.
    Settle();
    auto ids = engine::net::HeldCompletions();
    if (ids.empty()) return;
    for (uint64_t id : ids) engine::net::ReleaseCompletion(id);
  }
}

void Session::Apply(const Step& s) {
  using namespace engine;
  auto& rt = Runtime::Get();
  // The verb decides the shape of the argument, and the branches index it directly, so it has to
  // fit the verb by the time it gets here.
  const json& a = s.arg;
  auto vec2 = [&] { return Vector2{a[0].get<float>(), a[1].get<float>()}; };
  if (s.verb == "press") {
    Input::FeedPointerDown(vec2());
  } else if (s.verb == "move") {
    Input::FeedPointerMove(vec2());
  } else if (s.verb == "release") {
    Input::FeedPointerUp();
  } else if (s.verb == "click") {
    // Only an active object can be clicked, while `call` and `place` accept inactive ones as well.
    GameObject* g = Find(s, a.get<std::string>(), false);
    auto* button = g->GetComponent<Button>();
    if (!button) StepFault(s, "object '" + g->name() + "' has no Button");
    if (!button->Click())
      Log::Warning("click: button '" + g->name() + "' is not interactable; nothing happened");
  } else if (s.verb == "key") {
    KeyCode k = Input::KeyFromName(a.get<std::string>());
    // Down and up are fed in the same step, before the frame's tick.
    Input::FeedKey(k, true);
    Input::FeedKey(k, false);
  } else if (s.verb == "focus") {
    rt.SendFocus(a.get<bool>());
  } else if (s.verb == "pause") {
    rt.SendPause(a.get<bool>());
  } else if (s.verb == "quit") {
    rt.SendQuit();
    // Keeps PlayFrames from applying further steps and from ticking this frame.
    ended_ = true;
  } else if (s.verb == "call") {
    ApplyCall(s);
  } else if (s.verb == "sdk") {
    if (!sdk::Fire(a)) StepFault(s, "the SDK stand-ins cannot read this event (see the log)");
  } else if (s.verb == "place") {
    ApplyPlace(s);
  } else if (s.verb == "probe") {
    ApplyProbe(s);
  } else if (s.verb == "state") {
    json state = StateFields();
    engine::Trace::Emit("state", state);
    // The line count is read after the emit, so that Play can tell whether anything was traced
    // after this line.
    lastState_ = StateLine{trace_.lines(), trace_.time(), std::move(state)};
  } else if (s.verb == "load") {
    const std::string scene = a.get<std::string>();
    // Checked before the request is made, so that an unknown scene is reported with the step that
    // named it.
    if (SceneFiles::BuildIndexOf(scene) < 0) StepFault(s, "no scene '" + scene + "' in the list");
    SceneManager::LoadScene(scene);
  } else if (s.verb == "accelerometer") {
    Input::FeedAcceleration({a[0].get<float>(), a[1].get<float>(), a[2].get<float>()});
  } else if (s.verb == "axis") {
    // One step can set several axes, one for each key.
    for (auto it = a.begin(); it != a.end(); ++it) Input::FeedAxis(it.key(), it->get<float>());
  }
}

// The result is never null: a selector without a match ends in StepFault with the reason from
// FindObject.
GameObject* Session::Find(const Step& s, const std::string& selector, bool allowInactive) {
  std::string why;
  GameObject* g = FindObject(selector, allowInactive, &why);
  if (!g) StepFault(s, why);
  return g;
}

// A call by name, as a scene binding makes it; a method that the component (or, without a
// component, every component of the object) lacks is the scenario's fault.
void Session::ApplyCall(const Step& s) {
  using namespace engine;
  const json& a = s.arg;
  GameObject* g = Find(s, a["object"].get<std::string>(), true);
  Arg arg = a.contains("arg") ? ToArg(a["arg"]) : Arg{};
  std::string method = a["method"].get<std::string>();
  if (a.contains("component")) {
    std::string cls = a["component"].get<std::string>();
    Component* c = ComponentOf(*g, cls);
    if (!c) StepFault(s, "object '" + g->name() + "' has no component " + cls);
    if (!FindMethod(*c, method))
      StepFault(s, cls + " has no method '" + method + "' to call by name");
    // With a component given, only that one receives the call, even if others on the object have a
    // method of the same name.
    Runtime::Get().Dispatch(c, method.c_str(), [&] { c->CallByName(method, arg); });
    return;
  }
  bool any = false;
  // Looks for at least one live component with the method, because SendCall below reports nothing
  // back to this code.
  for (auto& c : g->components())
    any = any || (c->IsAlive() && !c->state().destroyRequested && FindMethod(*c, method));
  if (!any)
    StepFault(s,
              "no component of '" + g->name() + "' has a method '" + method + "' to call by name");
  g->SendCall(method, arg);
}

void Session::ApplyPlace(const Step& s) {
  using namespace engine;
  const json& a = s.arg;
  GameObject* g = Find(s, a["object"].get<std::string>(), true);
  Vector3 to;
  // A string selects another object, whose position at this moment is used; otherwise three
  // numbers are read.
  if (a["to"].is_string()) {
    to = Find(s, a["to"].get<std::string>(), true)->transform().position();
  } else {
    to = {a["to"][0].get<float>(), a["to"][1].get<float>(), a["to"][2].get<float>()};
  }
  g->transform().SetPosition(to);
  // A placed body starts at rest; the physics step reports the triggers it now overlaps.
  if (auto* body = g->GetComponent<Rigidbody>()) {
    body->SetPosition(to);
    body->SetVelocity({});
    body->SetAngularVelocity({});
  }
}

void Session::ApplyProbe(const Step& s) {
  for (const json& item : s.arg) {
    // An item is either a plain selector or an object giving both "object" and "component"; each
    // item yields one line.
    if (item.is_object()) {
      engine::Trace::Emit(
          "probe", Probe(item["object"].get<std::string>(), item["component"].get<std::string>()));
    } else {
      engine::Trace::Emit("probe", Probe(item.get<std::string>()));
    }
  }
}

void Session::PlayFrames() {
  auto& rt = engine::Runtime::Get();
  const float dt = static_cast<float>(sc_.frame);
  // Part of a frame counts as a whole one: 1.01 s at 0.02 s is 50.5 and gives 51 frames. The small
  // subtraction keeps a quotient that rounding has pushed to 50.0000000001 at 50.
  const long long frames = static_cast<long long>(std::ceil(sc_.duration / sc_.frame - 1e-9));
  size_t next = 0;
  for (long long i = 1; i <= frames && !ended_; ++i) {
    // Trace time counts whole frames (12.5, never 12.500001 from summed frame lengths).
    const double t = static_cast<double>(i) * sc_.frame;
    // The clock is set before the tick, so one is added to name the frame about to run.
    trace_.SetClock(t, rt.time().frameCount + 1);
    // The order within a frame is fixed: network results first, then steps, then the tick. Steps
    // therefore see what the completions changed, and the tick sees both.
    DeliverNetwork(t);
    // A step runs in the first frame whose time reaches it: with 0.02 s frames, one at 0.03 runs
    // in frame 2, at 0.04. The loop stops at the first step not yet due, so the list has to be in
    // time order.
    while (next < sc_.steps.size() && sc_.steps[next].at <= t + 1e-6 && !ended_)
      Apply(sc_.steps[next++]);
    if (ended_) break;
    rt.Tick(dt);
    // Requests begun during the tick come to rest before the next frame moves the clock.
    Settle();
    // A scene loaded during the tick may have left a `set` fault behind.
    CheckPending();
    if (opt_.demo) {
      auto progress = engine::StateDump::Record("progress");
      summary_.Sample(t, engine::StateDump::Statics(), progress ? *progress : json(nullptr));
    }
    // Here the game itself asked to quit, so the quit is sent after its tick has finished; a
    // `quit` step has already sent its own.
    if (rt.quitRequested()) {
      rt.SendQuit();
      ended_ = true;
    }
  }
  // Also reached after an early end. An object that never appeared is worth only a warning, since
  // it may belong to a scene the run did not visit.
  for (size_t i = 0; i < sc_.sets.size(); ++i)
    if (!setApplied_[i] && sc_.sets[i].staticClass.empty())
      engine::Log::Warning("set[" + std::to_string(i) + "]: no loaded scene had an object named '" +
                           sc_.sets[i].object + "'");
}

json Session::StateFields() const {
  // A missing record becomes null, so the state line has the same keys in every run.
  auto record = [](const char* name) {
    auto r = engine::StateDump::Record(name);
    return r ? *r : json(nullptr);
  };
  return {{"scene", engine::SceneManager::GetActiveScene().name},
          {"static", engine::StateDump::Statics()},
          {"progress", record("progress")},
          {"services", record("services")},
          {"prefs", engine::Prefs::Dump()},
          {"timeScale", engine::Time::timeScale()},
          {"volume", engine::AudioListener::volume()}};
}

int Session::Play() {
  try {
    sc_ = LoadScenario(opt_.scenario);
  } catch (const ScenarioError& e) {
    std::fprintf(stderr, "ballgame: %s: %s\n", opt_.scenario.c_str(), e.what());
    return 2;
  }
  // A trace file that cannot be written is the system's fault, as any file the run writes.
  std::string why;
  if (!trace_.Open(opt_.trace.value_or(""), &why)) {
    std::fprintf(stderr, "ballgame: %s\n", why.c_str());
    return 1;
  }
  if (opt_.demo)
    trace_.SetObserver(
        [this](const std::string& ev, const json& f) { summary_.Observe(trace_.time(), ev, f); });

  int code = 0;
  std::string message;
  auto wallStart = std::chrono::steady_clock::now();
  try {
    Prepare();
    wallStart = std::chrono::steady_clock::now();
    PlayFrames();
  } catch (const ScenarioError& e) {
    code = 2;
    message = e.what();
  } catch (const std::exception& e) {
    code = 1;
    message = e.what();
  }
  const double wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  json state;
  if (started_) {
    if (code != 0) engine::Log::Error((code == 2 ? "scenario: " : "runner: ") + message);
    state = StateFields();
    // A run ends with one state line: a `state` step that nothing followed already wrote it,
    // when it showed this state or stood in the last frame (whose tick, after the step, may
    // still move a clock).
    bool written = lastState_ && lastState_->lines == trace_.lines() &&
                   (lastState_->time == trace_.time() || lastState_->state == state);
    if (!written) engine::Trace::Emit("state", state);
    trace_.Uninstall();
  }
  if (code != 0) std::fprintf(stderr, "ballgame: %s: %s\n", opt_.scenario.c_str(), message.c_str());
  if (opt_.demo && started_) {
    auto saveAfter = ReadFile(persistent_ + "/SaveData.sd");
    Summary::Totals totals;
    totals.gameSeconds = trace_.time();
    totals.realSeconds = wallSeconds;
    totals.tracePath = opt_.trace.value_or("");
    totals.traceLines = trace_.lines();
    totals.saveWritten = saveAfter && saveAfter != saveBefore_;
    totals.saveBytes = saveAfter ? static_cast<long long>(saveAfter->size()) : 0;
    std::string text = summary_.Text(state, totals);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
  return code;
}

void Session::Cleanup() {
  if (cleaned_) return;
  cleaned_ = true;
  // Comes first, so that nothing the shutdown below does reaches the trace.
  trace_.Uninstall();
  engine::net::HoldCompletions(false);
  engine::net::AbortAll();
  if (server_) server_->Stop();
  sdk::Reset();
  engine::Prefs::Close();
  // The folder goes last, once the server, the SDK and the preferences are shut down. The
  // error_code form keeps a failed removal from throwing out of the destructor.
  if (tempPersistent_) {
    std::error_code ec;
    fs::remove_all(persistent_, ec);
  }
}

}  // namespace

int Run(const RunOptions& options) {
  Session s(options);
  // The code is fixed before `s` is destroyed, so the cleanup cannot change it.
  int code = s.Play();
  return code;
}

}  // namespace app
