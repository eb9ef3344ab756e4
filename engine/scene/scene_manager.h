// Scene loading: by name or build index, synchronously at the end of the frame or
// asynchronously over a few frames. A load destroys the old scene's objects (except those kept
// with KeepAcrossLoads) before the new scene's creation callbacks run, then raises
// `sceneUnloaded` (old) and `sceneLoaded` (new) and reports `scene_unloaded` / `scene_loaded`
// to the trace. A scene file that cannot be loaded is one error line; the old scene stays.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class GameObject;

struct Scene {
  std::string name;
  int buildIndex = -1;
  bool isLoaded = false;
};

// A running asynchronous load: progress goes from 0 to 0.9 while loading and stays at 0.9
// while `allowSceneActivation` is false; then the scene is switched and isDone() turns true.
// A routine can wait for it: `co_await op;`.
class AsyncOperation {
 public:
  explicit AsyncOperation(std::string scene) : scene_(std::move(scene)) {}
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // True when the load ended without switching the scene (an error was logged).
  bool failed() const { return failed_; }
  const std::string& sceneName() const { return scene_; }
  bool allowSceneActivation = true;

 private:
  friend struct SceneManagerAccess;
  std::string scene_;
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
};

namespace SceneManager {
void LoadScene(const std::string& name);
void LoadScene(int buildIndex);
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

Scene GetActiveScene();
int sceneCountInBuildSettings();

inline Event<const Scene&> sceneLoaded{"sceneLoaded"};
inline Event<const Scene&> sceneUnloaded{"sceneUnloaded"};
// Raised when a scene's objects are built and before any of their creation callbacks run, with
// the scene (not yet active) and its root objects (the runner's field overrides apply here).
inline Event<const Scene&, const std::vector<GameObject*>&> sceneBuilt{"sceneBuilt"};

// Loads a scene at once, outside the frame (the runner's first scene, tests). False (with an
// error line, and the reason in `why` if given) when the scene cannot be loaded; the old scene
// then stays.
bool LoadSceneNow(const std::string& name, std::string* why = nullptr);

// Points the engine at another data folder (scenes, prefabs, assets, text resources): cached
// files and assets are dropped and the scene list is read. False when it has no scene list.
bool UseDataFolder(const std::string& folder);
}  // namespace SceneManager

}  // namespace engine
