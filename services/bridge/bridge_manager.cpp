#include "services/bridge/bridge_manager.h"

#include <sstream>

#include "engine/ui/text.h"
#include "services/bridge/game_link.h"
#include "services/hub/plugin_manager.h"
#include "services/localisation/language_handler.h"

REGISTER_COMPONENT(BridgeManager_Pelmora);

namespace Log = engine::Log;

void BridgeManager_Pelmora::Awake() { Instance.Reset(this); }

void BridgeManager_Pelmora::MainThreadOnRewardedFinished() {
  if (engine::Time::timeScale() == 0) engine::Time::SetTimeScale(1);
  PluginManager* hub = PluginManager::Instance.get();
  if (!hub) {
    Log::Error(
        "BridgeManager_Pelmora: no PluginManager knows the placement; the reward is not paid");
    return;
  }
  hub->RequestRewardedVideoAd();
  const RewardType_Pelmora placement = hub->RewardPlacement;
  GameLink& link = GameLink::Get();
  switch (placement) {
    case RewardType_Pelmora::Revive:
      GameLink::Run(link.OnContinueCheckpoint, "OnContinueCheckpoint");
      break;
    case RewardType_Pelmora::Coins:
      GameLink::Run(link.RewardMultiplierCoins, "RewardMultiplierCoins");
      break;
    default:
      break;  // this game pays no other placement itself
  }
  RewardedVideoWatched.Raise(placement);
}

void BridgeManager_Pelmora::OnRewardVideoMiddleClosed() {
  if (PluginManager* hub = PluginManager::Instance.get()) hub->RequestRewardedVideoAd();
}

namespace {

constexpr int kAmountFirstLanguage = 13;  // its phrase carries the amount in place of its "0"s
const char* const kCoinsPhrase = "Coins Added Successfully";
const char* const kOtherPhrases[] = {"Keys Added Successfully", "Hoverboards Added Successfully",
                                     "Wings Added Successfully", "Scorebooster Added Successfully"};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

std::string BridgeManager_Pelmora::ToastText(const std::string& msg) {
  std::istringstream words(msg);
  std::string amount;
  words >> amount;  // the first word; empty for a message of white space only
  if (Contains(msg, kCoinsPhrase)) {
    std::string phrase = LanguageHandler::GetCurrentLanguageText(kCoinsPhrase);
    if (LanguageHandler::currentLanguageIndex() != kAmountFirstLanguage) {
      return amount + " " + phrase;
    }
    std::string text;
    for (char c : phrase) text += c == '0' ? amount : std::string(1, c);
    return text;
  }
  for (const char* phrase : kOtherPhrases) {
    if (Contains(msg, phrase))
      return amount + " " + LanguageHandler::GetCurrentLanguageText(phrase);
  }
  return msg;
}

void BridgeManager_Pelmora::ToastContent(const std::string& msg) {
  PluginManager* hub = PluginManager::Instance.get();
  engine::GameObject* panel = hub ? hub->toastPopUp.get() : nullptr;
  engine::Text* text = panel ? panel->GetComponentInChildren<engine::Text>(true) : nullptr;
  if (!text) {
    Log::Warning("BridgeManager_Pelmora: no toast panel text for \"" + msg + "\"");
    return;
  }
  text->SetText(ToastText(msg));
}

void BridgeManager_Pelmora::OnNoRewardedVideoAdsFound() {}
void BridgeManager_Pelmora::OnSignInEvent(bool) {}
void BridgeManager_Pelmora::ShowExitPage() {}
void BridgeManager_Pelmora::OnFacebookShare(FacebookHandler_Pelmora::SignIn) {}

void BridgeManager_Pelmora::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.m("MainThreadOnRewardedFinished", &BridgeManager_Pelmora::MainThreadOnRewardedFinished);
  r.m("OnRewardVideoMiddleClosed", &BridgeManager_Pelmora::OnRewardVideoMiddleClosed);
  r.m("ToastContent", &BridgeManager_Pelmora::ToastContent);
  r.m("OnNoRewardedVideoAdsFound", &BridgeManager_Pelmora::OnNoRewardedVideoAdsFound);
  r.m("OnSignInEvent", &BridgeManager_Pelmora::OnSignInEvent);
  r.m("ShowExitPage", &BridgeManager_Pelmora::ShowExitPage);
}
