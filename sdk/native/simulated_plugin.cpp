/*
 * Imitates a Java plug-in behind the bridge: NewObject hands out a thin object whose calls all
 * come back to CallPlugin on the one shared instance. CallPlugin traces the call, checks its name
 * and argument kinds against a table, then acts on it under m_. Replies do not return to the
 * caller; Answer posts them to the main thread, where they reach a scene object by name. Initilize
 * sets that name, so it has to come before calls whose replies should go to another object than
 * the default one.
 */
#include "sdk/native/simulated_plugin.h"

#include <algorithm>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace sdk::native {

namespace {

SimulatedPlugin& Instance() {
  static SimulatedPlugin* s = new SimulatedPlugin();
  return *s;
}
// Not owned; the installed bridge must stay alive until it is replaced.
JavaBridge* g_installed = nullptr;

// Argument kinds of a Java signature: s String, i int, l long, z boolean.
struct Signature {
  const char* method;
  const char* args;
};
// Overloads are separate rows: showWebView is accepted with two strings or with none. A call has
// to match both the name and the exact kinds of one row.
constexpr Signature kPluginMethods[] = {
    {"Initilize", "s"},
    {"createNotificationChannel", "sss"},
    {"isAppInstalled", "s"},
    {"showMessage", "s"},
    {"showLoading", "ss"},
    {"dismissLoading", ""},
    {"nativeShare", "ss"},
    {"nativeIntentShare", "s"},
    {"showWebView", "ss"},
    {"showWebView", ""},
    {"hideWebView", ""},
    {"showAlertDialog", "ssssz"},
    {"hideIcon", "ii"},
    {"unHideIcon", ""},
    {"SetNotification", "ilssssss"},
    {"CancelNotification", "i"},
};

// The cases are positions in the Value variant, so reordering its alternatives would break them.
// An empty value gives '?', which no row of kPluginMethods contains, so a null is refused even
// where a String is expected.
char KindOf(const Value& v) {
  switch (v.index()) {
    case 1:
      return 'z';
    case 2:
      return 'i';
    case 3:
      return 'l';
    case 4:
      return 's';
    default:
      return '?';
  }
}

std::string KindsOf(const std::vector<Value>& args) {
  std::string k;
  for (const Value& v : args) k += KindOf(v);
  return k;
}

// Spells the kinds out for the missing-method error: an int and a text give "int, String".
std::string TypeList(const std::vector<Value>& args) {
  std::string out;
  for (const Value& v : args) {
    const char* name = "null";
    switch (KindOf(v)) {
      case 'z':
        name = "boolean";
        break;
      case 'i':
        name = "int";
        break;
      case 'l':
        name = "long";
        break;
      case 's':
        name = "String";
        break;
    }
    out += (out.empty() ? "" : ", ") + std::string(name);
  }
  return out;
}

// Throws std::bad_variant_access when the argument is not a string and does not check the index,
// so callers match the signature first.
const std::string& Str(const std::vector<Value>& args, size_t i) {
  return std::get<std::string>(args[i]);
}

// Keeps no state of its own: objects from NewObject share the owner's settings and receiver, and
// must not outlive it.
class PluginObject final : public JavaObject {
 public:
  explicit PluginObject(SimulatedPlugin& owner) : owner_(owner) {}
  Value Call(const std::string& method, const std::vector<Value>& args) override {
    return owner_.CallPlugin(method, args);
  }

 private:
  SimulatedPlugin& owner_;
};

void CheckAnswerValue(const json& v, const std::string& path) {
  if (!v.is_null() && !v.is_string()) settings::Fail(path, "a text or null", v);
}

// The default extra is a null json rather than an empty object, hence the test before update,
// which accepts objects only.
void EmitNative(const std::string& method, const std::vector<Value>& args, json extra = {}) {
  json a = json::array();
  for (const Value& v : args) a.push_back(ToJson(v));
  json f = {{"method", method}, {"args", a}};
  if (extra.is_object()) f.update(extra);
  engine::Trace::Emit("native", std::move(f));
}

}  // namespace

json ToJson(const Value& v) {
  return std::visit(
      [](const auto& x) -> json {
        // An empty value has no JSON conversion of its own, so it is mapped to null here.
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) {
          return nullptr;
        } else {
          return x;
        }
      },
      v);
}

JavaBridge& Get() { return g_installed ? *g_installed : Instance(); }
SimulatedPlugin& Simulated() { return Instance(); }
void Install(JavaBridge* impl) { g_installed = impl; }

NativeSettings NativeSettings::FromJson(const json& j, const std::string& path) {
  NativeSettings s;
  settings::CheckObject(j, path, {"latency", "installed", "alert", "webview", "os_arch"});
  if (j.contains("latency")) s.latency = settings::Number(j["latency"], path + ".latency");
  if (j.contains("installed")) {
    const json& list = j["installed"];
    if (!list.is_array()) settings::Fail(path + ".installed", "a list of package ids", list);
    // The index goes into the path, so a bad second entry is reported under
    // sdk.native.installed[1].
    for (size_t i = 0; i < list.size(); ++i)
      s.installed.push_back(
          settings::String(list[i], path + ".installed[" + std::to_string(i) + "]"));
  }
  if (j.contains("alert")) s.alert = Plan::Read(j["alert"], path + ".alert", CheckAnswerValue);
  if (j.contains("webview"))
    s.webview = Plan::Read(j["webview"], path + ".webview", CheckAnswerValue);
  if (j.contains("os_arch")) s.osArch = settings::String(j["os_arch"], path + ".os_arch");
  return s;
}

void SimulatedPlugin::Configure(const NativeSettings& s) {
  std::lock_guard lock(m_);
  settings_ = s;
}

void SimulatedPlugin::Reset() {
  std::lock_guard lock(m_);
  settings_ = NativeSettings{};
  receiver_ = "PluginManager";
}

std::unique_ptr<JavaObject> SimulatedPlugin::NewObject(const std::string& className) {
  // Traced before the class is checked, so a request for an unknown class shows up too.
  EmitNative("new", {}, {{"class", className}});
  if (className != kPluginClass) {
    engine::Log::Error("Java class not found: " + className);
    return nullptr;
  }
  return std::make_unique<PluginObject>(*this);
}

Value SimulatedPlugin::CallStatic(const std::string& className, const std::string& method,
                                  const std::vector<Value>& args) {
  EmitNative(method, args, {{"class", className}});
  if (className == "java.lang.System" && method == "getProperty" && KindsOf(args) == "s") {
    std::lock_guard lock(m_);
    // Another property gives an empty value, as Java's null, without an error line.
    if (Str(args, 0) == "os.arch") return settings_.osArch;
    return {};
  }
  engine::Log::Error("Java method not found: " + className + "." + method + "(" + TypeList(args) +
                     ")");
  return {};
}

// Caller holds the lock.
void SimulatedPlugin::Answer(double delay, const std::string& method, const std::string& arg) {
  // The receiver's name is fixed now, but the object is looked up on delivery. A later Initilize
  // does not redirect an answer under way, while an object created in the meantime is still found.
  std::string receiver = receiver_;
  Scheduler::Post(delay, Thread::Main, [receiver, method, arg] {
    EmitNative(method, {arg}, {{"answer", true}});
    engine::GameObject* target = engine::GameObject::Find(receiver);
    if (!target) {
      engine::Log::Warning("native answer " + method + "(\"" + arg +
                           "\") lost: no object named \"" + receiver + "\"");
      return;
    }
    target->SendCall(method, engine::Arg(arg));
  });
}

// Caller holds the lock.
void SimulatedPlugin::AnswerPlanned(Plan& plan, const std::string& method) {
  // Taken even when it turns out to be null, so a dialog without an answer still uses its turn in
  // the plan.
  const json& a = plan.Take();
  if (a.is_string()) Answer(settings_.latency, method, a.get<std::string>());
}

Value SimulatedPlugin::CallPlugin(const std::string& method, const std::vector<Value>& args) {
  EmitNative(method, args);
  std::string kinds = KindsOf(args);
  bool known =
      std::any_of(std::begin(kPluginMethods), std::end(kPluginMethods),
                  [&](const Signature& s) { return method == s.method && kinds == s.args; });
  // Past this check the Str indices used below are in range and hold strings.
  if (!known) {
    engine::Log::Error(std::string("Java method not found: ") + kPluginClass + "." + method + "(" +
                       TypeList(args) + ")");
    return {};
  }
  std::lock_guard lock(m_);
  if (method == "Initilize") {
    receiver_ = Str(args, 0);
  } else if (method == "isAppInstalled") {
    const auto& list = settings_.installed;
    // The one branch with a direct result; package ids are compared exactly.
    return std::find(list.begin(), list.end(), Str(args, 0)) != list.end();
  } else if (method == "showMessage") {
    engine::Trace::Emit("toast", {{"text", Str(args, 0)}, {"native", true}});
  } else if (method == "nativeShare") {
    const auto& list = settings_.installed;
    // Sharing to an installed app sends no answer at all.
    if (std::find(list.begin(), list.end(), Str(args, 0)) == list.end())
      Answer(settings_.latency, "OnShareAppNotFound", Str(args, 0));
  } else if (method == "showWebView") {
    AnswerPlanned(settings_.webview, "WebViewCallback");
  } else if (method == "showAlertDialog") {
    // The fifth argument, a boolean, appears only in the native line traced above.
    engine::Trace::Emit("dialog", {{"kind", "alert"},
                                   {"title", Str(args, 0)},
                                   {"message", Str(args, 1)},
                                   {"buttons", json::array({Str(args, 2), Str(args, 3)})}});
    AnswerPlanned(settings_.alert, "AlertCallback");
  }
  // Accepted methods without a branch, such as showLoading, end here with just their trace line.
  return {};
}

bool SimulatedPlugin::Fire(const json& event) {
  try {
    settings::CheckObject(event, "sdk.native", {"event", "arg"});
    std::string method = settings::String(event.value("event", json()), "sdk.native.event");
    std::string arg = settings::String(event.value("arg", json("")), "sdk.native.arg");
    std::lock_guard lock(m_);
    // The configured latency does not apply to fired answers. The true below means queued: whether
    // the receiver exists is found out on delivery.
    Answer(0, method, arg);
    return true;
  } catch (const SettingsError& e) {
    engine::Log::Error(std::string("native event not fired: ") + e.what());
    return false;
  }
}

}  // namespace sdk::native
