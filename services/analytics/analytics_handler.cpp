/*
 * Sends one event to three trackers in turn. The Page overloads only look up the name and forward
 * to the string overloads, so both forms report the same event.
 */
#include "services/analytics/analytics_handler.h"

#include "services/analytics/apps_flyer_handler.h"
#include "services/analytics/game_analytics_handler.h"
#include "services/signin/facebook_handler.h"

REGISTER_COMPONENT(AnalyticsHandler_Pelmora);

std::string AnalyticsHandler_Pelmora::PageName(Page page) {
  const auto& names = engine::EnumNames<Page>::names();
  // The cast to unsigned turns a negative value into a huge index, so one bounds test covers both
  // ends: 10 gives "None", 11 gives "11".
  auto i = static_cast<size_t>(page);
  return i < names.size() ? names[i] : std::to_string(static_cast<int>(page));
}

void AnalyticsHandler_Pelmora::Awake() { Instance.Reset(this); }

void AnalyticsHandler_Pelmora::SetReachedPage(const std::string& name) {
  FacebookHandler_Pelmora::LogEvent(name);
  GameAnalytics_Handler_Pelmora::TrackCustomEvent(name);
  AppsFlyerHandler::LogEvent(name);
}

void AnalyticsHandler_Pelmora::SetReachedPage(Page page) { SetReachedPage(PageName(page)); }

void AnalyticsHandler_Pelmora::SetReachedPage(Page page, int level) {
  SetReachedPage(PageName(page), level);
}

void AnalyticsHandler_Pelmora::SetReachedPage(const std::string& name, int level) {
  FacebookHandler_Pelmora::LogEvent(name, level);
  GameAnalytics_Handler_Pelmora::TrackCustomEvent(name, level);
  // The event's name is also its parameter key: Level_Failed at level 7 sends {"Level_Failed":
  // "7"}.
  AppsFlyerHandler::trackEvent(name, {{name, std::to_string(level)}});
}
