// What the runner's final `state` line shows of the game: the statics of game classes (by class
// name, each with its statics by field name) and the stored records ("progress", "services").
// Game code registers a dump once, from a static initialiser, e.g. in StaticVariables.cpp:
//
//   REGISTER_STATICS(StaticVariables, [](engine::Reflector& r) {
//     r.f("Is_LevelComplete", StaticVariables::Is_LevelComplete);
//   });
//
// A record's owner may also register a preset: the runner hands it the scenario's fields of
// that record before the run starts (the `progress` key writes the progress file this way).
// Registrations outlive Runtime::Reset. Dumps and presets run on the main thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace engine::StateDump {

using Dump = std::function<nlohmann::json()>;
// Declares fields (statics of a class) the way a component's Reflect does.
using Fields = std::function<void(Reflector&)>;
// Writes a record from fields by name; throws std::exception (e.g. FieldError) on a bad field.
using Preset = std::function<void(const nlohmann::json& fields)>;

// The statics of one class, shown as state.static.<className>. A second registration of the
// same name replaces the first.
void Register(const std::string& className, Dump dump);
void RegisterFields(const std::string& className, Fields fields);
// A record shown as state.<name>.
void RegisterRecord(const std::string& name, Dump dump);
void RegisterPreset(const std::string& name, Preset preset);

// Every registered class's statics, keyed by class name. A dump that throws shows the error
// text under "error" instead.
nlohmann::json Statics();
// A record's dump; nullopt when nothing registered it.
std::optional<nlohmann::json> Record(const std::string& name);
// Runs a record's preset. False when nothing registered one; exceptions of the preset pass.
bool ApplyPreset(const std::string& name, const nlohmann::json& fields);

// Sets one static of a class registered with RegisterFields (the runner's `set` of a static).
// A value of the wrong type throws FieldError and leaves the static as it was.
enum class SetResult { Done, NoClass, NoField };
SetResult SetStatic(const std::string& className, const std::string& field,
                    const nlohmann::json& value);

struct Registrar {
  Registrar(const char* className, Fields fields) { RegisterFields(className, std::move(fields)); }
};

}  // namespace engine::StateDump

#define REGISTER_STATICS(Class, ...) \
  static ::engine::StateDump::Registrar ENGINE_CAT(statics_, __LINE__)(#Class, __VA_ARGS__)
