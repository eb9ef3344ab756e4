/*
 * Queues scene load requests and carries them out at the end of a frame by swapping the contents
 * of the runtime's active scene slot. LoadScene keeps one pending name and LoadSceneAsync adds an
 * operation to a list; FrameEnd, run from the runtime's end-of-frame hook, serves both, and each
 * switch goes through Activate, which LoadSceneNow calls directly. The single manager behind M()
 * holds this state and installs the hook on first use.
 */
#include "engine/scene/scene_manager.h"

#include <optional>

#include "engine/app/application.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/core/transform.h"
#include "engine/scene/assets.h"
#include "engine/scene/scene_loader.h"

namespace engine {

// The friend through which the manager writes an operation's private state. A failed finish leaves
// progress where it stood, so callers must check failed() and not progress.
struct SceneManagerAccess {
  static void Step(AsyncOperation& op, float p) { op.progress_ = p; }
  static void Finish(AsyncOperation& op, bool ok) {
    op.done_ = true;
    op.failed_ = !ok;
    if (ok) op.progress_ = 1.0f;
  }
};

namespace {

constexpr float kAsyncStep = 0.3f;  // three frames of loading, then activation

class Manager : public EngineSystem {
 public:
  // Holds one name, so of several LoadScene calls in a frame the last one wins.
  std::optional<std::string> pending;
  std::vector<std::shared_ptr<AsyncOperation>> ops;
  bool hasScene = false;  // a scene was loaded since the start (the first has nothing to unload)

  void OnReset() override {
    pending.reset();
    // Unfinished operations end as failed, so that code polling isDone() does not wait forever.
    for (auto& op : ops) SceneManagerAccess::Finish(*op, false);
    ops.clear();
    hasScene = false;
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    SceneManager::sceneBuilt.Clear();
    SceneFiles::Forget();
    Assets::Clear();
  }

  void FrameEnd() {
    if (pending) {
      std::string name = std::move(*pending);
      // A moved-from optional still holds a value, so it is reset, and before Activate, so that a
      // LoadScene made by a callback stays queued for the next FrameEnd.
      pending.reset();
      Activate(name);
    }
    auto list = ops;  // activation callbacks may start new loads
    for (auto& op : list) {
      if (op->isDone()) continue;
      // Progress goes 0, 0.3, 0.6, 0.9 over three frames and the fourth activates; the tolerance
      // keeps float rounding from adding a frame.
      if (op->progress() < 0.9f - 1e-6f) {
        SceneManagerAccess::Step(*op, std::min(0.9f, op->progress() + kAsyncStep));
      } else if (op->allowSceneActivation) {
        SceneManagerAccess::Finish(*op, Activate(op->sceneName()));
      }
    }
    std::erase_if(ops, [](auto& op) { return op->isDone(); });
  }

  // False when the scene cannot be loaded, with an error line; `why` (if given) gets its reason.
  bool Activate(const std::string& name, std::string* why = nullptr) {
    auto fail = [&](const std::string& reason) {
      Log::Error("Scene '" + name + "' couldn't be loaded: " + reason);
      if (why) *why = reason;
      return false;
    };
    int index = SceneFiles::BuildIndexOf(name);
    if (index < 0) return fail("it is not in the scene list");
    auto& rt = Runtime::Get();
    // The old roots are gathered before the build, because the new objects go into the same slot
    // and could not be told apart afterwards.
    std::vector<GameObject*> old;
    for (GameObject* g : rt.objects())
      if (g && g->IsAlive() && !g->transform().parent() && g->scene() != rt.SurvivorScene())
        old.push_back(g);
    Scene before = SceneManager::GetActiveScene();
    int slot = rt.activeScene();
    std::vector<GameObject*> roots;
    rt.BeginBatch();
    // The new scene is built while the old one is still whole, so a bad file only has to close the
    // batch and return.
    try {
      auto file = SceneFiles::ReadSceneFile(name);
      roots = SceneFiles::BuildScene(file, "scenes/" + name + ".json", slot);
    } catch (const SceneLoadError& e) {
      rt.EndBatch();
      return fail(e.what());
    }
    // The old scene goes before the new scene's creation callbacks run.
    for (GameObject* g : old)
      if (g->IsAlive() && !g->transform().parent() && g->scene() != rt.SurvivorScene())
        rt.DestroyNow(g);
    if (hasScene) {
      Trace::Emit("scene_unloaded", {{"name", before.name}, {"index", before.buildIndex}});
      SceneManager::sceneUnloaded.Raise(before);
    }
    // The slot changes after sceneUnloaded, whose handlers still see the old scene as active, and
    // before EndBatch, so creation callbacks already see the new one.
    auto& s = rt.scenes()[static_cast<size_t>(slot)];
    s.name = name;
    s.buildIndex = index;
    s.loaded = true;
    hasScene = true;
    SceneManager::sceneBuilt.Raise(Scene{name, index, false}, roots);
    rt.EndBatch();
    Scene now = SceneManager::GetActiveScene();
    Trace::Emit("scene_loaded", {{"name", now.name}, {"index", now.buildIndex}});
    SceneManager::sceneLoaded.Raise(now);
    return true;
  }
};

Manager& M() {
  static Manager* m = [] {
    auto* mgr = new Manager();
    Runtime::Get().AddSystem(mgr);
    Runtime::Get().SetEndOfFrameHook([mgr] { mgr->FrameEnd(); });
    return mgr;
  }();
  return *m;
}

std::optional<std::string> NameOfIndex(int buildIndex) {
  const auto& list = SceneFiles::SceneList();
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) +
               " couldn't be loaded: the scene list has " + std::to_string(list.size()) +
               " scenes");
    return std::nullopt;
  }
  return list[static_cast<size_t>(buildIndex)];
}

// Reports an unknown name at the call; Activate checks again because the list may be reread before
// the frame ends.
bool Listed(const std::string& name) {
  if (SceneFiles::BuildIndexOf(name) >= 0) return true;
  Log::Error("Scene '" + name + "' couldn't be loaded: it is not in the scene list");
  return false;
}

// Gives callers a finished operation instead of null; it never enters the manager's list.
std::shared_ptr<AsyncOperation> FailedOp(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>(name);
  SceneManagerAccess::Finish(*op, false);
  return op;
}

}  // namespace

namespace SceneManager {

void LoadScene(const std::string& name) {
  auto& m = M();
  if (Listed(name)) m.pending = name;
}

void LoadScene(int buildIndex) {
  if (auto name = NameOfIndex(buildIndex)) LoadScene(*name);
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
  auto& m = M();
  if (!Listed(name)) return FailedOp(name);
  auto op = std::make_shared<AsyncOperation>(name);
  m.ops.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
  auto name = NameOfIndex(buildIndex);
  if (!name) return FailedOp("#" + std::to_string(buildIndex));
  return LoadSceneAsync(*name);
}

Scene GetActiveScene() {
  auto& rt = Runtime::Get();
  int slot = rt.activeScene();
  if (slot < 0 || static_cast<size_t>(slot) >= rt.scenes().size()) return {};
  auto& s = rt.scenes()[static_cast<size_t>(slot)];
  return {s.name, s.buildIndex, s.loaded};
}

int sceneCountInBuildSettings() { return static_cast<int>(SceneFiles::SceneList().size()); }

// Leaves queued loads alone, so a pending one still replaces this scene at the end of the frame.
bool LoadSceneNow(const std::string& name, std::string* why) { return M().Activate(name, why); }

bool UseDataFolder(const std::string& folder) {
  M();
  AppSettings s = Application::Settings();
  s.dataPath = folder;
  Application::Configure(s);
  // Must follow Configure: the SceneList call below then reads the index from the new folder,
  // which stays set even when the result is false.
  SceneFiles::Forget();
  Assets::Clear();
  if (SceneFiles::SceneList().empty()) {
    Log::Error("Data folder '" + folder + "' has no scenes (scenes/index.json)");
    return false;
  }
  return true;
}

}  // namespace SceneManager
}  // namespace engine
