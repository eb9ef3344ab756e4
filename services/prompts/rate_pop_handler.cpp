/*
 * Runs the rate page from the end of a level to the stored answer. ShowRatePopUp tests the
 * configuration and the services record, then activates the page object; each time the page is
 * enabled it clears the previous star choice. A star click goes from OnClickRate through the
 * page's Instance to ChooseStars, which lights the row and swaps the two answer buttons. Those
 * buttons hide the page, set the rated flag and report an event through the hub. Services are
 * looked up at each use, and a missing one skips its step.
 */
#include "services/prompts/rate_pop_handler.h"

#include <charconv>

#include "services/bridge/game_link.h"
#include "services/config/server_data_handler.h"
#include "services/hub/plugin_manager.h"
#include "services/localisation/language_handler.h"
#include "services/save/game_data_handler.h"

REGISTER_COMPONENT(RatePopHandler);
REGISTER_COMPONENT(RatePopUp_Pelmora);
REGISTER_COMPONENT(OnClickRate);

namespace {

void ClickSound() {
  GameLink::Run(GameLink::Get().playButtonClickSound, "playButtonClickSound");
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* g = object.get()) g->SetActive(shown);
}

// The services record, when its holder exists and has loaded one.
GameData* ServicesRecord() {
  GameDataHandler* save = GameDataHandler::Instance.get();
  // Points into the holder's own record, not at a copy, so a write through it changes what is
  // saved later. Callers fetch it anew for each use.
  return save && save->GameData ? &*save->GameData : nullptr;
}

void PageEvent(const std::string& name) {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->SetReachedPage(name);
}

// Marks the game rated in the services record (written when the app pauses or quits).
void SetRated() {
  if (GameData* record = ServicesRecord()) {
    record->isRated = true;
  } else {
    engine::Log::Error("Rate page: no services record; the rated flag is not kept");
  }
}

bool Contains(const std::vector<int>& list, int value) {
  for (int v : list)
    if (v == value) return true;
  return false;
}

}  // namespace

// ---- RatePopHandler ----

void RatePopHandler::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("RatePopObj", RatePopObj);
  r.m("ShowRatePopUp", &RatePopHandler::ShowRatePopUp);
}

void RatePopHandler::Awake() { Instance.Reset(this); }

void RatePopHandler::ShowRatePopUp(int levelNumber) {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) return;
  // Read on each call and not kept, so a changed configuration counts from the next completed
  // level.
  const ::RatePopUp& settings = config->BaseData.RatePopUp;
  // The level must be in the list exactly: with {3, 7} the page can open after 3 and 7 but not
  // after 4, and an empty list never opens it.
  if (!settings.isEnabled || !Contains(settings.levelNumbers, levelNumber)) return;
  const GameData* record = ServicesRecord();
  // A missing record counts like a rated game, so nobody is asked while the answer could not be
  // kept.
  if (!record || record->isRated) return;
  if (!RatePopObj) {
    engine::Log::Error(engine::Describe(this) + ": RatePopObj is empty; no rate page shown");
    return;
  }
  RatePopObj->SetActive(true);
}

// ---- RatePopUp_Pelmora ----

void RatePopUp_Pelmora::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Stars", Stars);
  r.f("RateButton", RateButton);
  r.f("ThankYouButton", ThankYouButton);
  r.f("LaterButton", LaterButton);
  r.m("EnableThankYou", &RatePopUp_Pelmora::EnableThankYou);
  r.m("EnableRate", &RatePopUp_Pelmora::EnableRate);
  r.m("RateButtonClicked", &RatePopUp_Pelmora::RateButtonClicked);
  r.m("ThankYouButtonClicked", &RatePopUp_Pelmora::ThankYouButtonClicked);
  r.m("CloseButton", &RatePopUp_Pelmora::CloseButton);
}

void RatePopUp_Pelmora::Awake() { Instance.Reset(this); }

void RatePopUp_Pelmora::OnEnable() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  // Without a configuration the later button is hidden.
  SetShown(LaterButton, config && config->BaseData.RatePopUp.isNotNowButton);
  LightStars(0);
  selectedStars = 0;
}

// Lights the first `count` stars and darkens the rest, so it also undoes a higher earlier choice:
// with five stars and count 3, stars 0 to 2 are lit, 3 and 4 dark. Count 0 darkens the whole row.
// A star without a child is logged and skipped, and the others are still set.
void RatePopUp_Pelmora::LightStars(int count) {
  for (size_t i = 0; i < Stars.size(); ++i) {
    engine::Transform* star = Stars[i].get();
    if (!star || star->childCount() == 0) {
      engine::Log::Error(engine::Describe(this) + ": star " + std::to_string(i) +
                         " has no lit image");
      continue;
    }
    star->GetChild(0)->gameObject().SetActive(static_cast<int>(i) < count);
  }
}

void RatePopUp_Pelmora::EnableThankYou() {
  SetShown(RateButton, false);
  SetShown(ThankYouButton, true);
}

void RatePopUp_Pelmora::EnableRate() {
  SetShown(ThankYouButton, false);
  SetShown(RateButton, true);
}

// Can be called again while the page is open: both Enable methods set both buttons, so the last
// choice wins. With kRateFrom at 4, 3 stars show thank-you and 4 show rate.
void RatePopUp_Pelmora::ChooseStars(int stars) {
  selectedStars = stars;
  if (selectedStars < kRateFrom) {
    EnableThankYou();
  } else {
    EnableRate();
  }
  LightStars(selectedStars);
}

void RatePopUp_Pelmora::RateButtonClicked(engine::GameObject* obj) {
  ClickSound();
  if (obj) obj->SetActive(false);
  // The click itself counts as rated; no result of the store visit is read. The page is already
  // hidden by the time the store opens.
  SetRated();
  PageEvent("New_RatePop_Rate_Button_Clicked");
  if (PluginManager* hub = PluginManager::Instance.get()) hub->RateUS();
}

void RatePopUp_Pelmora::ThankYouButtonClicked(engine::GameObject* obj) {
  ClickSound();
  if (obj) obj->SetActive(false);
  // A low choice sets the same flag as a high one. It does not depend on the hub, which only the
  // toast and the event need.
  SetRated();
  if (PluginManager* hub = PluginManager::Instance.get()) {
    hub->ShowToast(LanguageHandler::GetCurrentLanguageText("Thank You for Your Feedback"));
  }
  PageEvent("New_RatePop_Thankyou_Button_Clicked");
}

// Leaves the rated flag alone, so the page can open again after another listed level.
void RatePopUp_Pelmora::CloseButton(engine::GameObject* obj) {
  ClickSound();
  if (obj) obj->SetActive(false);
  PageEvent("New_RatePop_later_Button_Clicked");
}

// ---- OnClickRate ----

void OnClickRate::Awake() { button.Reset(GetComponent<engine::Button>()); }

void OnClickRate::Start() {
  if (!button) {
    engine::Log::Error(engine::Describe(this) + ": no button on this star");
    return;
  }
  button->onClick.AddListener([this] { OnClick(); });
}

std::optional<int> OnClickRate::StarCount() const {
  const std::string& name = gameObject().name();
  int index = -1;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
  // The whole name must be a number: "2" passes and gives 3 stars, while "", "2a", " 2" and "-1"
  // are refused, as is a number too large for int.
  if (ec != std::errc() || end != name.data() + name.size() || index < 0) return std::nullopt;
  RatePopUp_Pelmora* page = RatePopUp_Pelmora::Instance.get();
  // With five stars, "4" is the last name accepted. The upper bound is tested only when a page
  // exists, which OnClick makes sure of before it calls.
  if (page && static_cast<size_t>(index) >= page->Stars.size()) return std::nullopt;
  return index + 1;
}

void OnClickRate::OnClick() {
  ClickSound();
  RatePopUp_Pelmora* page = RatePopUp_Pelmora::Instance.get();
  if (!page) {
    engine::Log::Error(engine::Describe(this) + ": no rate page; the star does nothing");
    return;
  }
  std::optional<int> stars = StarCount();
  if (!stars) {
    engine::Log::Error(engine::Describe(this) + ": the star's name '" + gameObject().name() +
                       "' is no index of the page's " + std::to_string(page->Stars.size()) +
                       " stars; nothing chosen");
    return;
  }
  page->ChooseStars(*stars);
}
