/*
 * Loads and saves the fixed arguments of scene calls, and carries out those calls and the code
 * listeners when a widget event fires. A scene call resolves its target object, then its argument,
 * then the component, and a failed lookup logs one line and skips only that call. GameObject
 * itself is handled apart, since it is not in its own component list.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

void FieldCodec<BoundArg>::Load(const json& j, BoundArg& v, LoadContext& ctx) {
  // Filled apart from v, so a load that throws leaves v as it was, and a successful one clears any
  // earlier value or object.
  BoundArg out;
  if (j.is_null()) {
  } else if (j.is_boolean()) {
    out.value = j.get<bool>();
  } else if (j.is_number_integer() || j.is_number_unsigned()) {
    // JSON 3 becomes an int but 3.0 becomes a float, so the way a number is written picks the
    // argument's type.
    int i = 0;
    FieldCodec<int>::Load(j, i, ctx);  // an integer beyond int is a wrong value, not wrapped
    out.value = i;
  } else if (j.is_number_float()) {
    out.value = LoadFloat(j, "a number in a float's range");
  } else if (j.is_string()) {
    out.value = j.get<std::string>();
  } else if (j.is_object()) {
    FieldCodec<Ref<GameObject>>::Load(j, out.object, ctx);
  } else {
    ThrowTypeError("null, a bool, a number, a string or an object reference", j);
  }
  v = std::move(out);
}

json FieldCodec<BoundArg>::Dump(const BoundArg& v) {
  // The reference is kept outside the variant, so it is checked first; otherwise the variant's own
  // type picks the JSON form.
  if (v.object.get()) return DumpObjectRef(v.object.get());
  return std::visit(
      [](const auto& x) -> json {
        using V = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<V, std::monostate>)
          return nullptr;
        else if constexpr (std::is_same_v<V, GameObject*>)
          return DumpObjectRef(x);
        else
          return x;
      },
      v.value);
}

namespace {
std::string OwnerName(const Component* owner) {
  return owner && owner->IsAlive() ? Describe(owner) : std::string("(widget)");
}
}  // namespace

void PersistentCall::CallLater(const Component* owner, const Arg& eventValue) const {
  GameObject* g = target.get();
  if (!g) {
    Log::Error(OwnerName(owner) + ": the target object of the call '" + method +
               "' is missing; call skipped");
    return;
  }
  Arg a = dynamic ? eventValue : arg.Get();
  if (component == "GameObject") {
    if (method != "SetActive") {
      Log::Error(OwnerName(owner) + ": GameObject has no bindable method '" + method + "'");
      return;
    }
    try {
      g->SetActive(detail::ArgToBool(a));
    } catch (const std::exception& e) {
      Log::Error(OwnerName(owner) + ": " + g->name() + ".SetActive: " + e.what());
    }
    return;
  }
  Component* c = nullptr;
  for (auto& up : g->components()) {
    Component* k = up.get();
    // Components on their way out are passed over, so a live one further on can still match.
    if (!k->IsAlive() || k->state().destroyRequested) continue;
    // A named component matches on type alone and its method is not checked here; with no name,
    // the first component that has the method wins.
    if (component.empty() ? FindMethod(*k, method) != nullptr : k->TypeName() == component) {
      c = k;
      break;
    }
  }
  if (!c) {
    Log::Error(OwnerName(owner) + ": " + g->name() + " has no " +
               (component.empty() ? std::string("component") : component) + " with method '" +
               method + "' to call");
    return;
  }
  // The lambda holds c and a by reference, so it is valid only until this function returns.
  Runtime::Get().Dispatch(c, method.c_str(), [&] { c->CallByName(method, a); });
}

namespace detail {
// Stops exceptions of every type here, so the listeners after this one still run.
void RunListener(const Component* owner, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error(OwnerName(owner) + " listener: " + e.what());
  } catch (...) {
    Log::Error(OwnerName(owner) + " listener: unknown error");
  }
}
}  // namespace detail

}  // namespace engine
