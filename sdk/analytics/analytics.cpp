/*
 * Turns each analytics and attribution call into one trace record, with a "kind" field that tells
 * the calls apart. Callers reach the services through Get and GetAttribution, which fall back to a
 * simulated object when none is installed. The simulated classes hold no state, so no call depends
 * on an earlier one.
 */
#include "sdk/analytics/analytics.h"

#include "engine/core/trace.h"

namespace sdk::analytics {

namespace {
Analytics* g_analytics = nullptr;
Attribution* g_attribution = nullptr;

void Emit(nlohmann::json fields) { engine::Trace::Emit("analytics", std::move(fields)); }

const char* StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
    default:
      // Covers Undefined and also numbers outside the enum.
      return "Undefined";
  }
}
}  // namespace

Analytics& Get() {
  static SimulatedAnalytics simulated;
  return g_analytics ? *g_analytics : simulated;
}
Attribution& GetAttribution() {
  static SimulatedAttribution simulated;
  return g_attribution ? *g_attribution : simulated;
}
// The pointer is borrowed and never deleted here, so impl must outlive its use.
void Install(Analytics* impl) { g_analytics = impl; }
void InstallAttribution(Attribution* impl) { g_attribution = impl; }

// Keys are secrets: the trace only says whether one was given.
void SimulatedAnalytics::Initialize(const std::string& gameKey, const std::string& secretKey) {
  Emit({{"kind", "init"},
        {"service", "analytics"},
        {"keyed", !gameKey.empty() && !secretKey.empty()}});
}

void SimulatedAnalytics::DesignEvent(const std::string& name, std::optional<float> value) {
  nlohmann::json f = {{"kind", "design"}, {"name", name}};
  // The field is left out when no value was passed, so an event with value 0 stays distinct from
  // one without a value.
  if (value) f["value"] = *value;
  Emit(std::move(f));
}

void SimulatedAnalytics::ProgressionEvent(ProgressionStatus status,
                                          const std::string& progression01) {
  Emit({{"kind", "progression"}, {"status", StatusName(status)}, {"name", progression01}});
}

void SimulatedAttribution::Init(const std::string& devKey, const std::string& appId) {
  // Only the developer key is reduced to a yes or no; the app id is traced as given.
  Emit({{"kind", "init"}, {"service", "attribution"}, {"keyed", !devKey.empty()}, {"app", appId}});
}

void SimulatedAttribution::Start() { Emit({{"kind", "start"}, {"service", "attribution"}}); }

void SimulatedAttribution::LogEvent(const std::string& name,
                                    const std::map<std::string, std::string>& parameters) {
  Emit({{"kind", "attribution"}, {"name", name}, {"params", parameters}});
}

}  // namespace sdk::analytics
