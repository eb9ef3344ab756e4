/*
 * Turns a player's pick into a language change through LanguageHandler. The page passes the
 * button's index and then redraws its highlight from the stored index, while the drop-down passes
 * a name that the handler looks up in the table. Both read the current language back from the
 * preferences, so neither keeps a copy of its own.
 */
#include "services/localisation/language_selection.h"

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "services/bridge/bridge_manager.h"
#include "services/localisation/language_handler.h"
#include "services/signin/google_play_games_handler.h"

void LanguageSelection::OnEnable() {
  Highlight();
  // The back action calls OnCloseClick, so the back key and the close button take the same path.
  StackManager::PushPage(*this, callMethod, [this] { OnCloseClick(); });
}

void LanguageSelection::Highlight() {
  if (!Board) {
    engine::Log::Error(engine::Describe(this) + ": Board is empty");
    return;
  }
  const int current = LanguageHandler::currentLanguageIndex();
  for (int i = 0; i < Board->childCount(); ++i) {
    engine::Image* button = Board->GetChild(i)->gameObject().GetComponent<engine::Image>();
    // Each button is set, not just the changed one, so the former highlight is cleared as well.
    // With index 1 and three children, child 1 gets hilighttx and children 0 and 2 get normaltx. A
    // child without an Image is skipped but still counts as a position.
    if (button) button->SetSprite(i == current ? hilighttx.get() : normaltx.get());
  }
}

void LanguageSelection::OnLanguageSelect(int index) {
  if (LanguageHandler* handler = LanguageHandler::Instance()) {
    handler->SetLanguageIndex(index);
  } else {
    engine::Log::Error(engine::Describe(this) + ": no language handler; the language stays");
  }
  // Runs after a failure too, and then shows the language still stored.
  Highlight();
  // The game-services sign-in state goes to the services-to-game bridge (unused in this game).
  GooglePlayGamesHandler* games = GooglePlayGamesHandler::Instance.get();
  BridgeManager_Pelmora* bridge = BridgeManager_Pelmora::Instance.get();
  if (games && bridge) bridge->OnSignInEvent(games->isSignIn);
}

void LanguageSelection::OnCloseClick() { StackManager::ClosePage(*this); }

void LanguageSelection::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("Board", Board);
  r.f("normaltx", normaltx);
  r.f("hilighttx", hilighttx);
  r.m("OnLanguageSelect", &LanguageSelection::OnLanguageSelect);
  r.m("OnCloseClick", &LanguageSelection::OnCloseClick);
}

void SelectLanguageHandler::Awake() {
  // Shown without notifying: showing the stored language is no choice of the player's.
  if (dropDownListMultiLanguage)
    dropDownListMultiLanguage->SetValueWithoutNotify(LanguageHandler::currentLanguageIndex());
}

void SelectLanguageHandler::SelectLanguage() {
  LanguageHandler* handler = LanguageHandler::Instance();
  if (!handler || !dropDownListMultiLanguage) {
    engine::Log::Error(engine::Describe(this) + ": no language handler or drop-down list");
    return;
  }
  engine::Dropdown& list = *dropDownListMultiLanguage;
  // The caption is preferred as the name; without a caption widget the selected option's text
  // serves, provided the list has options to index. A name the table lacks leaves the stored index
  // unchanged.
  if (engine::Text* caption = list.captionText()) {
    handler->SetLanguageIndex(caption->text());
  } else if (!list.options().empty()) {
    handler->SetLanguageIndex(list.options()[static_cast<size_t>(list.value())].text);
  }
}

void SelectLanguageHandler::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("dropDownListMultiLanguage", dropDownListMultiLanguage);
  r.m("SelectLanguage", &SelectLanguageHandler::SelectLanguage);
}

REGISTER_COMPONENT(LanguageSelection);
REGISTER_COMPONENT(SelectLanguageHandler);
