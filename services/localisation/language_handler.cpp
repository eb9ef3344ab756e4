/*
 * Keeps the current language as an index in the preferences and pushes its texts to the registered
 * observers. Changes by index, by name or at start-up end in UpdateLanguageText, which fetches the
 * text for each observer's key from the TextReader language at that index. Scene events drive the
 * same refresh and the isSceneLoading flag that observers consult when enabled. The observer list,
 * flag and handler reference are static, so a reset hook restores them.
 */
#include "services/localisation/language_handler.h"

#include <cctype>

#include "engine/app/application.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/prefs.h"
#include "services/localisation/observer.h"
#include "services/localisation/text_reader.h"

namespace {

constexpr const char* kLanguageIndexKey = "LanguageIndex";

bool g_warnedNoTable = false;

// Process-wide state of the localisation goes back to its start when the runtime is reset.
class LocalisationStatics final : public engine::EngineSystem {
 public:
  void OnReset() override {
    LanguageHandler::observers.clear();
    LanguageHandler::isSceneLoading = true;
    LanguageHandler::_instance.Reset();
    Localization::TextReader::Instance.Reset();
    Localization::TextReader::numberOfLanguages = 0;
    g_warnedNoTable = false;
  }
};

void EnsureResetHook() {
  // The static initialiser runs once per process, so repeated calls add a single system.
  static bool added = [] {
    engine::Runtime::Get().AddSystem(new LocalisationStatics());
    return true;
  }();
  (void)added;
}

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values,
  // which bytes above 127 can be.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

LanguageHandler* LanguageHandler::Instance() {
  // An empty reference triggers a scene search, and its result is kept for later calls.
  if (!_instance) _instance.Reset(engine::FindFirstOfType<LanguageHandler>());
  return _instance.get();
}

int LanguageHandler::currentLanguageIndex() { return engine::Prefs::GetInt(kLanguageIndexKey, 0); }

void LanguageHandler::SetCurrentLanguageIndex(int index) {
  engine::Prefs::SetInt(kLanguageIndexKey, index);
}

std::string LanguageHandler::GetCurrentLanguageText(const std::string& key) {
  EnsureResetHook();  // the one-time warning below is per run
  Localization::TextReader* reader = Localization::TextReader::Instance.get();
  if (!reader) {
    if (!g_warnedNoTable) {
      g_warnedNoTable = true;
      engine::Log::Warning("No language table is loaded (no TextReader): texts show their keys");
    }
    return key;
  }
  const int index = currentLanguageIndex();
  // With 3 languages, indexes 0 to 2 pass and 3 gives an empty text, so a stored index from a
  // longer table can't read past the end.
  if (index < 0 || index >= static_cast<int>(reader->allLanguages.size())) return "";
  return reader->allLanguages[static_cast<size_t>(index)].ValueOfKey(key);
}

void LanguageHandler::SetLanguageIndex(int index) {
  SetCurrentLanguageIndex(index);
  UpdateLanguageText();
}

void LanguageHandler::SetLanguageIndex(const std::string& languageName) {
  if (Localization::TextReader* reader = Localization::TextReader::Instance.get()) {
    const std::string wanted = Upper(languageName);
    const auto& languages = reader->allLanguages;
    for (size_t i = 0; i < languages.size(); ++i) {
      if (languages[i].name == wanted) {
        SetCurrentLanguageIndex(static_cast<int>(i));
        break;
      }
    }
  }
  UpdateLanguageText();
}

void LanguageHandler::SetLanguageIndex() {
  // HasKey tells a stored 0 from no choice at all, which currentLanguageIndex reports alike.
  if (engine::Prefs::HasKey(kLanguageIndexKey)) {
    UpdateLanguageText();
    return;
  }
  // If the table lacks the device language nothing is stored: index 0 is shown and the next start
  // tries again.
  SetLanguageIndex(engine::Application::systemLanguage());
}

void LanguageHandler::UpdateLanguageText() {
  // A refresh may enable or disable observers: walk a copy.
  const std::vector<engine::Ref<Observer>> current = observers;
  for (const auto& ref : current)
    if (Observer* o = ref.get()) o->OnLanguageChanged(GetCurrentLanguageText(o->key));
}

void LanguageHandler::Awake() {
  EnsureResetHook();
  _instance.Reset(this);
}

void LanguageHandler::OnEnable() {
  loadedToken_ = engine::SceneManager::sceneLoaded.Subscribe([](const engine::Scene&) {
    UpdateLanguageText();
    isSceneLoading = false;
  });
  unloadedToken_ = engine::SceneManager::sceneUnloaded.Subscribe(
      [](const engine::Scene&) { isSceneLoading = true; });
}

void LanguageHandler::Start() { SetLanguageIndex(); }

void LanguageHandler::OnDisable() {
  // The tokens come from OnEnable, so each enabling is paired with one removal and handlers don't
  // pile up.
  engine::SceneManager::sceneLoaded.Unsubscribe(loadedToken_);
  engine::SceneManager::sceneUnloaded.Unsubscribe(unloadedToken_);
}

REGISTER_COMPONENT(LanguageHandler);
