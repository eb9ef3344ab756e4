/*
 * Registers observers with LanguageHandler while enabled and gives them their first text. The
 * handler calls OnLanguageChanged later, on each refresh.
 */
#include "services/localisation/observer.h"

#include <algorithm>

#include "services/localisation/language_handler.h"

void Observer::OnEnable() {
  LanguageHandler::observers.emplace_back(this);
  // During a load the text is left to the refresh at its end, which reaches this observer through
  // the list.
  if (!LanguageHandler::isSceneLoading)
    OnLanguageChanged(LanguageHandler::GetCurrentLanguageText(key));
}

void Observer::OnDisable() {
  auto& list = LanguageHandler::observers;
  // Drops references to dead observers along with this one.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const engine::Ref<Observer>& o) { return !o || o == this; }),
             list.end());
}

void Observer::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("key", key);
}

bool Observer::Has(bool set, const char* field) const {
  if (!set) engine::Log::Error(engine::Describe(this) + ": " + field + " is empty");
  return set;
}

engine::Sprite* Observer::PictureOfCurrentLanguage(
    const std::vector<engine::Ref<engine::Sprite>>& list) {
  const int index = LanguageHandler::currentLanguageIndex();
  // With 2 pictures, index 2 gives nullptr and the caller keeps its picture.
  if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
  return list[static_cast<size_t>(index)].get();
}

REGISTER_COMPONENT(UITextObserver);
REGISTER_COMPONENT(TextObserver);
REGISTER_COMPONENT(UITextObserver3D);
REGISTER_COMPONENT(ImageObserver);
REGISTER_COMPONENT(SpriteeObserver);
