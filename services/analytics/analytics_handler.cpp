#include "services/analytics/analytics_handler.h"

REGISTER_COMPONENT(AnalyticsHandler_Pelmora);

namespace {
void EmitPage(const std::string& name, const int* level) {
  nlohmann::json f = {{"kind", "page"}, {"name", name}};
  if (level) f["level"] = *level;
  engine::Trace::Emit("analytics", std::move(f));
}
}  // namespace

std::string AnalyticsHandler_Pelmora::PageName(Page page) {
  const auto& names = engine::EnumNames<Page>::names();
  auto i = static_cast<size_t>(page);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(page));
}

void AnalyticsHandler_Pelmora::Awake() { Instance.Reset(this); }

void AnalyticsHandler_Pelmora::SetReachedPage(const std::string& name) { EmitPage(name, nullptr); }
void AnalyticsHandler_Pelmora::SetReachedPage(Page page) { EmitPage(PageName(page), nullptr); }
void AnalyticsHandler_Pelmora::SetReachedPage(Page page, int level) {
  EmitPage(PageName(page), &level);
}
void AnalyticsHandler_Pelmora::SetReachedPage(const std::string& name, int level) {
  EmitPage(name, &level);
}
