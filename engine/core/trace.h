// Observable events (scene loads, preference writes, ad calls, ...) for the runner's trace.
// Facilities report here; with no sink installed, events are dropped.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace Trace {
// The sink gets the event name and its fields; it adds time and frame itself. Thread-safe.
using Sink = std::function<void(const std::string& ev, const nlohmann::json& fields)>;
void SetSink(Sink sink);
bool Active();
void Emit(const std::string& ev, nlohmann::json fields = nlohmann::json::object());
// Verbose traces also report every call by name as `call` {object, method} (runner --verbose).
void SetVerbose(bool on);
bool Verbose();
}  // namespace Trace

}  // namespace engine
