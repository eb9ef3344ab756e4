// The analytics facade: each page or level event goes to the social network's app events (only
// while its SDK is initialised), the analytics SDK's design events and the attribution SDK's
// named events, in that order.
#pragma once

#include <string>

#include "engine/core/engine.h"

class AnalyticsHandler_Pelmora : public engine::Behaviour {
 public:
  // Named analytics pages; an event carries the member's name.
  enum class Page {
    Menu_Page = 0,
    Game_Page = 1,
    LC_page = 2,
    LF_page = 3,
    Pause_To_Home = 4,
    Revive_Clicked = 5,
    Revive_Success = 6,
    PelmoraAd_Clicked = 7,
    Level_Completed = 8,
    Level_Failed = 9,
    None = 10,
  };
  // The member's name ("LC_page", ...), or its number as text when out of range.
  static std::string PageName(Page page);

  static inline engine::Ref<AnalyticsHandler_Pelmora> Instance;  // set at creation

  // An event without level: social app event without parameters, design event without value,
  // attribution event {name: "Pelmora"}.
  void SetReachedPage(const std::string& name);
  void SetReachedPage(Page page);
  // An event with a level: social app event {name: level}, design event with the level as its
  // value, attribution event {name: level as decimal text}.
  void SetReachedPage(Page page, int level);
  void SetReachedPage(const std::string& name, int level);

  void Awake() override;
};

ENGINE_ENUM_NAMES(AnalyticsHandler_Pelmora::Page, "Menu_Page", "Game_Page", "LC_page", "LF_page",
                  "Pause_To_Home", "Revive_Clicked", "Revive_Success", "PelmoraAd_Clicked",
                  "Level_Completed", "Level_Failed", "None")
