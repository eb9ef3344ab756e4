// The runtime: owns every object, runs the frame, keeps the clocks, the timed calls, the
// routines, the pending destroys and the scenes. One per process (`Runtime::Get()`).
//
// One frame (Tick): input is sampled (systems' BeforeFrame); zero or more fixed steps of
// 0.02 s scaled time (FixedUpdate, then systems' FixedStep: physics and its reports); Start of
// new components; Update; due timed calls; due routines; systems' AfterRoutines (tweens);
// LateUpdate; destroys requested in the frame; a pending scene load.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/routine.h"

namespace engine {

// A facility driven by the frame (physics, tweens, input, ...).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeforeFrame() {}
  virtual void FixedStep(float dt) {}
  virtual void AfterRoutines(float dt) {}
  virtual void EndOfFrame() {}
  // An object or component is about to be freed (its references read empty from now on).
  virtual void OnDestroyed(Object* o) {}
  // The runtime is being reset (tests): drop every state.
  virtual void OnReset() {}
};

struct TimeState {
  double time = 0;            // scaled clock
  double unscaledTime = 0;    // real clock since start
  double fixedTime = 0;
  float deltaTime = 0;        // scaled frame time (fixedDeltaTime inside FixedUpdate)
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

namespace Time {
float time();
float unscaledTime();
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float s);
uint64_t frameCount();
float realtimeSinceStartup();
float fixedTime();
}  // namespace Time

class Runtime {
 public:
  static Runtime& Get();
  // Destroys every object and clears every state (tests and the runner's start).
  static void Reset();

  void AddSystem(EngineSystem* s);
  void RemoveSystem(EngineSystem* s);

  // Advances one frame of `unscaledDt` seconds.
  void Tick(float unscaledDt);
  // Runs `frames` frames of `dt` each.
  void Run(int frames, float dt = 1.0f / 60.0f);

  TimeState& time() { return time_; }

  // ---- application events ----
  void SendFocus(bool focus);
  void SendPause(bool paused);
  void SendQuit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // ---- objects ----
  GameObject* NewObject(const std::string& name, int scene);
  // While a batch is open, new objects and components get no callbacks; closing the batch
  // runs Awake and OnEnable for each, object by object in creation order.
  void BeginBatch();
  void EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }
  void RequestDestroy(Object* o, float delay);
  void DestroyNow(Object* o);
  void MarkSurvivor(GameObject* g);
  const std::vector<GameObject*>& objects() const { return objectOrder_; }
  std::vector<GameObject*> LiveObjects() const;

  // ---- lifecycle plumbing used by GameObject/Component ----
  void OnComponentAdded(Component* c);
  void ApplyActivation(GameObject* g, bool wasActive);
  void ApplyEnabled(Component* c);
  // Runs `fn`, a call into component `c`; an exception it raises becomes an error line
  // "Name (Class).what: message" and the frame goes on.
  template <class F>
  void Dispatch(Component* c, const char* what, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportCallbackError(c, what, e.what());
    } catch (...) {
      ReportCallbackError(c, what, "unknown error");
    }
  }
  static void ReportCallbackError(const Component* c, const char* what, const char* error);

  // ---- timed calls ----
  void AddTimedCall(Component* c, const std::string& method, float delay, float interval, bool repeat);
  void CancelCalls(Component* c, const std::string* method);
  bool IsCallPending(const Component* c, const std::string* method) const;

  // ---- routines ----
  RoutineHandle StartRoutine(Component* owner, Routine r, const std::string& name);
  void StopRoutine(Component* owner, RoutineHandle c);
  void StopRoutinesNamed(Component* owner, const std::string& name);
  void StopRoutines(Component* owner);
  bool IsRoutineRunning(RoutineHandle c) const;

  // ---- scenes ----
  struct SceneSlot {
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
  };
  std::vector<SceneSlot>& scenes() { return scenes_; }
  int activeScene() const { return activeScene_; }
  void SetActiveScene(int s) { activeScene_ = s; }
  int SurvivorScene() const { return 0; }
  // Called at the end of the frame; the scene manager uses it for pending loads.
  void SetEndOfFrameHook(std::function<void()> hook) { endOfFrameHook_ = std::move(hook); }
  // Destroys the objects of loaded scenes except survivors (a scene switch).
  void UnloadSceneObjects();

  struct Impl;

 private:
  Runtime();
  ~Runtime();
  void RunStarts();
  void RunTimedCalls();
  void RunRoutines();
  void ProcessDestroys();
  void CompactLists();
  void FreeObject(GameObject* g);
  void CollectHierarchy(GameObject* g, std::vector<GameObject*>& out);
  void CallAwakeEnable(GameObject* g);
  void DisableForDestroy(GameObject* g);

  TimeState time_;
  std::vector<EngineSystem*> systems_;
  std::unique_ptr<Impl> impl_;
  std::vector<GameObject*> objectOrder_;
  std::vector<SceneSlot> scenes_;
  int activeScene_ = 1;
  int batchDepth_ = 0;
  bool quitRequested_ = false;
  std::function<void()> endOfFrameHook_;
  friend class GameObject;
};

// Name of an object for error lines: "Name (Class)".
std::string Describe(const Component* c);

}  // namespace engine
