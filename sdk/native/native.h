// The engine's bridge to the phone's Java side, as far as the services layer uses it: objects of
// a Java class created by class name and called by method name with typed arguments, and static
// methods of system classes. Answers of the maker's plug-in come back as messages with one text
// argument to the scene object whose name was given to its `Initilize` ("PluginManager"), on the
// main thread at the start of a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace sdk::native {

// The maker's plug-in class.
inline constexpr const char* kPluginClass = "com.pelmora.nativefunctionalities.MainActivity";

// A Java value: nothing (void or null), boolean, int, long or String.
using Value = std::variant<std::monostate, bool, int32_t, int64_t, std::string>;
nlohmann::json ToJson(const Value& v);

// An instance of a Java class. A method that the class lacks, or arguments that match none of
// its signatures, log an error (as the bridge's missing-method error) and return nothing.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  virtual Value Call(const std::string& method, const std::vector<Value>& args = {}) = 0;
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  // nullptr (and an error line) when the class is unknown.
  virtual std::unique_ptr<JavaObject> NewObject(const std::string& className) = 0;
  virtual Value CallStatic(const std::string& className, const std::string& method,
                           const std::vector<Value>& args = {}) = 0;
};

class SimulatedPlugin;

JavaBridge& Get();
SimulatedPlugin& Simulated();
void Install(JavaBridge* impl);  // nullptr: back to the simulated one

}  // namespace sdk::native
