/*
 * Keeps named callbacks in one process-wide registry and runs them on request to build JSON, write
 * a record or set one static field. The readers copy callbacks out under the lock and call them
 * after releasing it. A callback may therefore register or query here itself without blocking on
 * the mutex, which is not recursive.
 */
#include "engine/core/state_dump.h"

#include <map>
#include <mutex>

namespace engine::StateDump {

namespace {
struct Registry {
  std::mutex m;
  std::map<std::string, Dump> statics;  // sorted by class name: a stable state line
  std::map<std::string, Fields> fields;  // classes whose statics are declared field by field
  std::map<std::string, Dump> records;
  std::map<std::string, Preset> presets;
};
Registry& R() {
  // Allocated on first use and never deleted, so static initialisers can register in whatever
  // order they run, and late users at exit still find it alive.
  static Registry* r = new Registry();
  return *r;
}

// Gives a bare Fields callback the Reflect method through which FieldList::Of collects fields. It
// keeps a reference, so the callback must outlive the holder.
class FieldsHolder {
 public:
  explicit FieldsHolder(const Fields& f) : f_(f) {}
  void Reflect(Reflector& r) { f_(r); }

 private:
  const Fields& f_;
};
}  // namespace

void Register(const std::string& className, Dump dump) {
  std::lock_guard lock(R().m);
  R().statics[className] = std::move(dump);
}

void RegisterFields(const std::string& className, Fields fields) {
  {
    // The inner block ends the lock before Register takes the same mutex again. The callback is
    // copied here because the lambda below moves it.
    std::lock_guard lock(R().m);
    R().fields[className] = fields;
  }
  Register(className, [fields = std::move(fields)] {
    FieldsHolder h(fields);
    auto fl = FieldList::Of(h);
    return DumpFields(fl);
  });
}

void RegisterRecord(const std::string& name, Dump dump) {
  std::lock_guard lock(R().m);
  R().records[name] = std::move(dump);
}

void RegisterPreset(const std::string& name, Preset preset) {
  std::lock_guard lock(R().m);
  R().presets[name] = std::move(preset);
}

nlohmann::json Statics() {
  std::map<std::string, Dump> copy;
  {
    std::lock_guard lock(R().m);
    copy = R().statics;
  }
  nlohmann::json out = nlohmann::json::object();
  for (auto& [name, dump] : copy) {
    try {
      out[name] = dump();
    } catch (const std::exception& e) {
      out[name] = {{"error", e.what()}};
    }
  }
  return out;
}

std::optional<nlohmann::json> Record(const std::string& name) {
  Dump dump;
  {
    std::lock_guard lock(R().m);
    auto it = R().records.find(name);
    if (it == R().records.end()) return std::nullopt;
    // The copy stays callable even if another registration replaces the entry meanwhile.
    dump = it->second;
  }
  try {
    return dump();
  } catch (const std::exception& e) {
    return nlohmann::json{{"error", e.what()}};
  }
}

bool ApplyPreset(const std::string& name, const nlohmann::json& fields) {
  Preset preset;
  {
    std::lock_guard lock(R().m);
    auto it = R().presets.find(name);
    if (it == R().presets.end()) return false;
    preset = it->second;
  }
  preset(fields);
  return true;
}

SetResult SetStatic(const std::string& className, const std::string& field,
                    const nlohmann::json& value) {
  Fields fields;
  {
    std::lock_guard lock(R().m);
    auto it = R().fields.find(className);
    if (it == R().fields.end()) return SetResult::NoClass;
    fields = it->second;
  }
  FieldsHolder h(fields);
  auto fl = FieldList::Of(h);
  FieldAccess* f = fl.Find(field);
  if (!f) return SetResult::NoField;
  PlainLoadContext strict(true);
  f->Load(value, strict);
  return SetResult::Done;
}

}  // namespace engine::StateDump
