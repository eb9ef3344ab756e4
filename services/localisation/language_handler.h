// The current language and the labels that follow it. The language is an index into the
// language table's columns, kept in the preference "LanguageIndex" (chosen on first start from
// the device language). Every message of the services and every observed label gets its text
// through GetCurrentLanguageText. Observers register while enabled; a language change refreshes
// them all at once, and so does the end of every scene load (observers that a scene enables
// while it loads wait for that one refresh).
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"

class Observer;

class LanguageHandler : public engine::Behaviour {
 public:
  static inline std::vector<engine::Ref<Observer>> observers;  // in registration order
  static inline bool isSceneLoading = true;  // a scene is loading: observers wait for its end
  static inline engine::Ref<LanguageHandler> _instance;  // set at creation

  // The handler in use: the one created last while it lives, else the first of the scene.
  static LanguageHandler* Instance();

  // The preference "LanguageIndex" (0 when absent); setting it stores it.
  static int currentLanguageIndex();
  static void SetCurrentLanguageIndex(int index);

  // The text of an English key in the current language; "" for a key the table lacks or a
  // language index the table does not have. Without a language table in the run the key itself
  // is the text.
  static std::string GetCurrentLanguageText(const std::string& key);

  // Makes language `index` current and refreshes every observer.
  void SetLanguageIndex(int index);
  // Makes the first language of that name (case aside) current, then refreshes every observer;
  // with no such language the stored index stays as it is.
  void SetLanguageIndex(const std::string& languageName);
  // The start-up choice: the stored language, else the device language when the table has it.
  void SetLanguageIndex();

  // Gives every registered observer its key's text in the current language.
  static void UpdateLanguageText();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  int loadedToken_ = 0;
  int unloadedToken_ = 0;
};
