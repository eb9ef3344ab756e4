// The stand-in for the maker's native plug-in (and the few system properties it reads), driven
// by the `native` settings (sdk/README.md). Every call is a `native` trace line with its method
// and arguments; native toasts and alert dialogs are `toast` and `dialog` lines as well.
// Dialog and web view answers are planned or fired by steps; sharing to an app that is not
// installed answers "OnShareAppNotFound".
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "sdk/common/settings.h"
#include "sdk/native/native.h"

namespace sdk::native {

struct NativeSettings {
  double latency = 0;                  // seconds until an answer
  std::vector<std::string> installed;  // package ids of installed apps
  Plan alert;                          // answer of each alert dialog; null: none
  Plan webview;                        // answer of each web view; null: none
  std::string osArch = "aarch64";      // the "os.arch" system property

  static NativeSettings FromJson(const json& j, const std::string& path = "sdk.native");
};

class SimulatedPlugin final : public JavaBridge {
 public:
  void Configure(const NativeSettings& s);
  void Configure(const json& j) { Configure(NativeSettings::FromJson(j)); }
  // An answer of the plug-in now: {"event": "AlertCallback", "arg": "yes"} (next frame).
  bool Fire(const json& event);
  void Reset();

  std::unique_ptr<JavaObject> NewObject(const std::string& className) override;
  Value CallStatic(const std::string& className, const std::string& method,
                   const std::vector<Value>& args = {}) override;

  // The plug-in object's calls (through the JavaObject that NewObject returns).
  Value CallPlugin(const std::string& method, const std::vector<Value>& args);

 private:
  void Answer(double delay, const std::string& method, const std::string& arg);
  void AnswerPlanned(Plan& plan, const std::string& method);

  std::mutex m_;
  NativeSettings settings_;
  std::string receiver_ = "PluginManager";
};

}  // namespace sdk::native
