// Widget events (a button's click, a toggle's change, ...): calls set in scene data, made by name
// on named objects like editor bindings, followed by listeners added in code.
//
// Scene data writes an event as a list of calls:
//   "onClick": [ { "target": <object reference>, "component": "MenuManager",
//                  "method": "LvlSel_Come", "arg": 3, "dynamic": false } ]
// "component" may be left out (the first component of the target that has the method) or be
// "GameObject" for the method "SetActive". "arg" is null, a bool, a number, a string or an object
// reference; with "dynamic" true the event's own value (the toggle's state, ...) is passed
// instead. Each call runs on its own: a fault in one is one error line and the next call runs.
// Copying an event (cloning an object) copies the scene calls, never the code listeners.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace engine {

// The fixed argument of a scene call.
struct BoundArg {
  Arg value;
  Ref<GameObject> object;  // when the argument is an object reference
  Arg Get() const {
    if (object.get() || object.dangling()) return object.get();
    return value;
  }
};

template <>
struct FieldCodec<BoundArg> {
  static void Load(const json& j, BoundArg& v, LoadContext& ctx);
  static json Dump(const BoundArg& v);
  static void Remap(BoundArg& v, const RemapContext& ctx) {
    FieldCodec<Ref<GameObject>>::Remap(v.object, ctx);
  }
};

struct PersistentCall {
  Ref<GameObject> target;
  std::string component;
  std::string method;
  BoundArg arg;
  bool dynamic = false;
  void Reflect(Reflector& r) {
    r.f("target", target);
    r.f("component", component);
    r.f("method", method);
    r.f("arg", arg);
    r.f("dynamic", dynamic);
  }
  // Makes the call; `owner` names the widget in error lines.
  void CallLater(const Component* owner, const Arg& eventValue) const;
};

namespace detail {
void RunListener(const Component* owner, const std::function<void()>& fn);
template <class T>
Arg ToArg(const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, bool>)
    return v;
  else if constexpr (std::is_integral_v<D>)
    return static_cast<int>(v);
  else if constexpr (std::is_floating_point_v<D>)
    return static_cast<float>(v);
  else if constexpr (std::is_same_v<D, std::string>)
    return v;
  else
    return std::monostate{};
}
}  // namespace detail

// An event with no argument or one.
template <class... A>
class UIEvent {
  static_assert(sizeof...(A) <= 1, "widget events carry at most one value");

 public:
  using Listener = std::function<void(A...)>;

  UIEvent() = default;
  UIEvent(const UIEvent& o) : calls_(o.calls_) {}
  UIEvent& operator=(const UIEvent& o) {
    calls_ = o.calls_;
    return *this;
  }

  // Returns an id for RemoveListener.
  int AddListener(Listener fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  // Removes the listeners added in code (the scene's calls stay).
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }

  std::vector<PersistentCall>& persistentCalls() { return calls_; }
  const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
  void AddPersistentCall(PersistentCall c) { calls_.push_back(std::move(c)); }

  // Scene calls first, then code listeners, each in the order added.
  void CallLater(const Component* owner, A... args) const {
    Arg value;
    if constexpr (sizeof...(A) == 1) value = detail::ToArg(args...);
    auto calls = calls_;
    for (const auto& c : calls) c.CallLater(owner, value);
    auto listeners = listeners_;
    for (const auto& l : listeners) detail::RunListener(owner, [&] { l.second(args...); });
  }

 private:
  std::vector<PersistentCall> calls_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 0;
};

template <class... A>
struct FieldCodec<UIEvent<A...>> {
  static void Load(const json& j, UIEvent<A...>& v, LoadContext& ctx) {
    FieldCodec<std::vector<PersistentCall>>::Load(j, v.persistentCalls(), ctx);
  }
  static json Dump(const UIEvent<A...>& v) {
    return FieldCodec<std::vector<PersistentCall>>::Dump(v.persistentCalls());
  }
  static void Remap(UIEvent<A...>& v, const RemapContext& ctx) {
    FieldCodec<std::vector<PersistentCall>>::Remap(v.persistentCalls(), ctx);
  }
};

}  // namespace engine
