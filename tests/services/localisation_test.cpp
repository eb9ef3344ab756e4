// The language table, the current language and the observers that follow it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/render/renderer.h"
#include "engine/scene/assets.h"
#include "services/localisation/language_handler.h"
#include "services/localisation/observer.h"
#include "services/localisation/text_reader.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::GameObject;
using Localization::TextReader;

// An observer that counts the texts it is given (a label with a memory).
class CountingObserver : public Observer {
 public:
  // Texts in order of arrival: back() is what a label would show now, and the size tells how many
  // refreshes came.
  std::vector<std::string> texts;
  void OnLanguageChanged(const std::string& text) override { texts.push_back(text); }
};
// Registration lets scene files name this type, as the scene load test below does.
REGISTER_COMPONENT(CountingObserver);

// The first row names the languages and its first cell is only a title, so the indexes used
// throughout are 0 for English, 1 for French and 2 for Spanish.
constexpr const char* kTable =
    "Key\tEnglish\tFrench\tSpanish\n"
    "Play\tPlay\tJouer\tJugar\n"
    "Yes\tYes\tOui\tSí\n"
    "Back\tBack\tRetour\tAtrás\n";

class Localisation : public ServicesTest {
 protected:
  // The resource is asked for as "Table", without folder or extension.
  void SetUp() override {
    ServicesTest::SetUp();
    data.Write("resources/Table.tsv", kTable);
  }
  // The reader loads its table when it wakes. Without the batch that would happen inside
  // AddComponent, before the resource name is set.
  TextReader* Reader(const std::string& resource = "Table") {
    GameObject* g = GameObject::Create("Localisation");
    engine::Runtime::Get().BeginBatch();
    auto* reader = g->AddComponent<TextReader>();
    reader->resourceFileName = resource;
    engine::Runtime::Get().EndBatch();
    return reader;
  }
  // A scene "Start" with the reader and the handler on one object (kept across loads) and
  // `labels` (objects as JSON text), and a scene "Other" of `other`.
  void StartScene(const std::string& labels, const std::string& other = "[]") {
    Scenes({{"Start",
             R"([{"name": "Localization", "components": [
                   {"type": "TextReader", "fields": {"resourceFileName": "Table"}},
                   {"type": "LanguageHandler"}]})" +
                 std::string(labels.empty() ? "" : ", ") + labels + "]"},
            {"Other", other}});
  }
  // The observer finds its text widget through the object's own id: Label(2, "Title", "Play") has
  // a textHolder of {"id": 2}. Ids must therefore differ within a scene.
  static std::string Label(int id, const std::string& name, const std::string& key,
                           bool active = true) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "active": )" +
           (active ? "true" : "false") +
           R"(, "components": [{"type": "Text", "fields": {"text": "scene text"}},
               {"type": "UITextObserver", "fields": {"key": ")" +
           key + R"(", "textHolder": {"id": )" + std::to_string(id) + "}}}]}";
  }
  // A missing object gives a readable marker such as "<no Title>", so the comparison fails with a
  // message instead of a crash.
  static std::string LabelText(const std::string& name) {
    GameObject* g = GameObject::Find(name);
    if (!g) return "<no " + name + ">";
    return g->GetComponent<engine::Text>()->text();
  }
};

// ---- reading the table ----

struct TableCase {
  const char* name;
  const char* text;
  // Expected names are in capitals and without blanks around them, which is how the reader keeps
  // them: " english " becomes "ENGLISH".
  std::vector<std::string> languages;
  // language index, key, expected text
  std::vector<std::tuple<int, std::string, std::string>> texts;
};

TEST_F(Localisation, TheTableIsReadByItsRules) {
  const std::vector<TableCase> cases = {
      {"a title, English and Hindi followed by a blank",
       "Title\tEnglish\tHindi \nYes\tYes\tHaan\n",
       {"ENGLISH", "HINDI"},
       {{0, "Yes", "Yes"}, {1, "Yes", "Haan"}}},
      {"the first row of a key wins in every language",
       "T\tEnglish\tFrench\nYes\tYes\tOui\nYes\tYep\tOuais\n",
       {"ENGLISH", "FRENCH"},
       {{0, "Yes", "Yes"}, {1, "Yes", "Oui"}}},
      {"carriage returns: clean names, the last column keeps its CR",
       "Key\t english \tFrench\r\nYes\tYes\tOui\r\nNo\tNo\tNon\r\n",
       {"ENGLISH", "FRENCH"},
       {{0, "Yes", "Yes"}, {1, "Yes", "Oui\r"}, {1, "No", "Non\r"}, {1, "No\r", ""}}},
      {"short rows, a blank line and the final line break give no text",
       "Key\tEnglish\tFrench\nOnly\tOnly\n\nBoth\tBoth\tLes deux\n",
       {"ENGLISH", "FRENCH"},
       {{0, "Only", "Only"}, {1, "Only", ""}, {1, "Both", "Les deux"}, {0, "", ""}}},
      {"keys are exact: case and spaces count",
       "Key\tEnglish\nYes\tYes\n",
       {"ENGLISH"},
       {{0, "yes", ""}, {0, "Yes ", ""}}},
      {"a header without languages", "Title only\nYes\tYes\n", {}, {}},
      {"an empty table", "", {}, {}},
  };
  // One reader takes all the tables in turn, so each read must replace the languages of the one
  // before; otherwise the counts would add up. The static count has to agree with the returned
  // one, down to 0 for an empty table.
  TextReader* reader = Reader();
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reader->ReadTable(c.text), static_cast<int>(c.languages.size()));
    EXPECT_EQ(TextReader::numberOfLanguages, static_cast<int>(c.languages.size()));
    std::vector<std::string> names;
    for (const auto& l : reader->allLanguages) names.push_back(l.name);
    EXPECT_EQ(names, c.languages);
    // A key without a cell in some language gives an empty text there, as "Only" does in French.
    // Cells are kept exactly as they stand, so the last one in a CR LF file keeps its CR, although
    // the header's names lose theirs.
    for (const auto& [index, key, text] : c.texts)
      EXPECT_EQ(reader->allLanguages.at(static_cast<size_t>(index)).ValueOfKey(key), text)
          << "key \"" << key << "\" in language " << index;
  }
}

// A broken table of long keys in thousands of languages grows with its size, not its size
// squared: a row's key is held once, whatever the number of languages that have it.
TEST_F(Localisation, AKeyIsHeldOnceForEveryLanguage) {
  // A copy of the 20,000-character key for each of 4000 languages would take about 80 MB, while
  // the table itself is under 100 KB.
  std::string table = "Key";
  for (int i = 0; i < 4000; ++i) table += "\tL" + std::to_string(i);
  const std::string key(20000, 'k');
  // The 4000 tabs give the long key an empty cell in every language. The row of "Short" stops
  // after two cells.
  table += "\n" + key + std::string(4000, '\t') + "\nShort\tA\tB\n";
  TextReader* reader = Reader();
  ASSERT_EQ(reader->ReadTable(table), 4000);
  const std::string* held = nullptr;
  for (const auto& language : reader->allLanguages) {
    auto it = language.keyValuePair.find(key);
    ASSERT_NE(it, language.keyValuePair.end()) << language.name;
    // Addresses are compared, not contents: every map entry must refer to the one stored string.
    if (!held) held = &it->first.text();
    EXPECT_EQ(&it->first.text(), held) << language.name << " holds a copy of the key";
  }
  EXPECT_EQ(reader->allLanguages[1].ValueOfKey("Short"), "B");
  // An empty cell counts as an entry and an absent one does not: the long key was found in this
  // language, "Short" is not.
  EXPECT_FALSE(reader->allLanguages[2].HasKey("Short"));
}

// The lookup needs a reader but no handler component. Indexes 3, 99 and -1 lie outside the three
// languages and are not moved to the nearest one: they give an empty text, as an unknown key does,
// and nothing is logged.
TEST_F(Localisation, LookupsNeverReadOutsideTheTable) {
  Reader();
  struct Case {
    int storedIndex;
    const char* key;
    const char* text;
  } cases[] = {{0, "Play", "Play"}, {2, "Yes", "Sí"}, {1, "Missing", ""},
               {3, "Play", ""},     {99, "Play", ""}, {-1, "Play", ""}};
  for (const Case& c : cases) {
    LanguageHandler::SetCurrentLanguageIndex(c.storedIndex);
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText(c.key), c.text)
        << "index " << c.storedIndex << ", key " << c.key;
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Localisation, AMissingOrEmptyTableIsOneErrorAndEveryTextIsEmpty) {
  data.Write("resources/Empty.txt", "");
  for (const char* resource : {"NoSuchTable", "Empty"}) {
    SCOPED_TRACE(resource);
    // The reader logs its error while it is being created, so the log is cleared before that and
    // not after.
    capture->ClearLogs();
    TextReader* reader = Reader(resource);
    EXPECT_TRUE(reader->allLanguages.empty());
    // With a reader but no table the text is empty; only without a reader does the key stand in,
    // as the next test shows. The lookup adds no second error to the one counted next.
    EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Play"), "");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find(resource), std::string::npos);
  }
}

// The warning is given once and not once per text, so a screen full of labels does not flood the
// log.
TEST_F(Localisation, WithoutAReaderTextsShowTheirKeysAfterOneWarning) {
  EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Play"), "Play");
  EXPECT_EQ(LanguageHandler::GetCurrentLanguageText("Yes"), "Yes");
  int warnings = 0;
  for (auto& [level, text] : capture->Logs()) warnings += level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(Errors().empty());
}

// ---- the current language ----

TEST_F(Localisation, LanguagesAreChosenByNameCaseAside) {
  Reader();
  auto* handler = GameObject::Create("Handler")->AddComponent<LanguageHandler>();
  auto* label = GameObject::Create("Label")->AddComponent<CountingObserver>();
  // The label was enabled before it got its key, so the checks look at its newest text and at the
  // growth of the list, never at a total from zero.
  label->key = "Yes";
  handler->SetLanguageIndex(std::string("spanish"));
  EXPECT_EQ(LanguageHandler::currentLanguageIndex(), 2);
  EXPECT_EQ(label->texts.back(), "Sí");
  // No such column: the stored index stays, the observers are refreshed all the same.
  const size_t before = label->texts.size();
  handler->SetLanguageIndex(std::string("Klingon"));
  // The preference is read directly, with -1 as the answer if it were gone, to show that an
  // unknown name neither changes nor removes the stored choice.
  EXPECT_EQ(engine::Prefs::GetInt("LanguageIndex", -1), 2);
  EXPECT_EQ(label->texts.size(), before + 1);
  handler->SetLanguageIndex(1);
  EXPECT_EQ(label->texts.back(), "Oui");
}

TEST_F(Localisation, TheFirstStartTakesTheDeviceLanguageOnlyWhenTheTableHasIt) {
  struct Case {
    const char* systemLanguage;
    int storedBefore;  // -1: no preference
    int storedAfter;   // -1: still none
    const char* text;
  } cases[] = {{"French", -1, 1, "Oui"},
               {"Japanese", -1, -1, "Yes"},
               {"French", 2, 2, "Sí"}};  // a stored choice wins over the device
  // A device language found in the table is stored, so French leaves index 1. Japanese stores
  // nothing and English, index 0, is shown; a later start can then still take the device's
  // language.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.systemLanguage) + " with " + std::to_string(c.storedBefore));
    engine::AppSettings s = engine::Application::Settings();
    s.systemLanguage = c.systemLanguage;
    engine::Application::Configure(s);
    // The preferences are prepared before the runtime is reset and the scene loaded, because the
    // handler reads them as it starts. The reset also removes the handler of the previous case,
    // which would otherwise be kept across the load.
    engine::Prefs::DeleteAll();
    if (c.storedBefore >= 0) engine::Prefs::SetInt("LanguageIndex", c.storedBefore);
    engine::Runtime::Reset();
    StartScene(Label(2, "Title", "Yes"));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
    Frames(1);  // the handler starts
    EXPECT_EQ(engine::Prefs::HasKey("LanguageIndex"), c.storedAfter >= 0);
    if (c.storedAfter >= 0) {
      EXPECT_EQ(engine::Prefs::GetInt("LanguageIndex"), c.storedAfter);
    }
    EXPECT_EQ(LabelText("Title"), c.text);
  }
}

// ---- observers and scene loads ----

TEST_F(Localisation, ObserversOfALoadingSceneGetTheirTextInOneRefreshAtItsEnd) {
  // French is stored before the load, so the first text an observer receives is already the right
  // one.
  engine::Prefs::SetInt("LanguageIndex", 1);
  StartScene(R"({"name": "Counter", "components": [
                  {"type": "CountingObserver", "fields": {"key": "Play"}}]})",
             R"([{"name": "Counter", "components": [
                  {"type": "CountingObserver", "fields": {"key": "Back"}}]}])");
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
  auto* counter = GameObject::Find("Counter")->GetComponent<CountingObserver>();
  // Exactly one text: the observer got nothing when it was enabled during the load, only the
  // refresh at its end. The flag checked next is what separates the two, and it must be down again
  // or later observers would go on waiting.
  EXPECT_EQ(counter->texts, std::vector<std::string>{"Jouer"});
  EXPECT_FALSE(LanguageHandler::isSceneLoading);

  // An observer enabled after the load takes its text at once.
  engine::Runtime::Get().BeginBatch();
  auto* late = GameObject::Create("Late")->AddComponent<CountingObserver>();
  late->key = "Yes";
  engine::Runtime::Get().EndBatch();
  EXPECT_EQ(late->texts, std::vector<std::string>{"Oui"});

  // The next scene's observers refresh once when it has loaded (the handler survives with the
  // reader).
  engine::SceneManager::LoadScene("Other");
  // LoadScene only asks for the change; the frame carries it out.
  Frames(1);
  // The object is looked up again by name, since the first Counter went away with its scene.
  // "Back" in French is "Retour", so the stored language has lasted beyond the load as well.
  auto* next = GameObject::Find("Counter")->GetComponent<CountingObserver>();
  ASSERT_NE(next, counter);
  EXPECT_EQ(next->texts, std::vector<std::string>{"Retour"});
  EXPECT_TRUE(TextReader::Instance);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Localisation, ALanguageChangeRefreshesEveryEnabledLabelAtOnce) {
  StartScene(Label(2, "Title", "Play") + ", " + Label(3, "Answer", "Yes") + ", " +
             Label(4, "Hidden", "Back", false));
  ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
  Frames(1);
  EXPECT_EQ(LabelText("Title"), "Play");
  LanguageHandler::Instance()->SetLanguageIndex(2);
  EXPECT_EQ(LabelText("Title"), "Jugar");
  EXPECT_EQ(LabelText("Answer"), "Sí");
  // A disabled label is not registered: it keeps its text until it is shown.
  GameObject* hidden = nullptr;
  // Hidden is inactive, so it is searched for in the list of all objects, which holds inactive
  // ones too.
  for (GameObject* g : engine::detail::AllObjects())
    if (g->name() == "Hidden") hidden = g;
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->GetComponent<engine::Text>()->text(), "scene text");
  // Enabling the object registers its observer and fetches the text at once, in the language
  // chosen while it was hidden.
  hidden->SetActive(true);
  EXPECT_EQ(hidden->GetComponent<engine::Text>()->text(), "Atrás");
  hidden->SetActive(false);
  // Hidden was switched off again before this change, so it keeps the Spanish text while Title
  // turns French.
  LanguageHandler::Instance()->SetLanguageIndex(1);
  EXPECT_EQ(hidden->GetComponent<engine::Text>()->text(), "Atrás");
  EXPECT_EQ(LabelText("Title"), "Jouer");
}

TEST_F(Localisation, AnObserverWithoutItsWidgetIsAnErrorAndTheOthersStillRefresh) {
  Reader();
  auto* handler = GameObject::Create("Handler")->AddComponent<LanguageHandler>();
  // No scene is loaded in this test, so the flag is cleared by hand; while it is up, observers
  // leave their text to the refresh at the end of a load.
  LanguageHandler::isSceneLoading = false;
  // The broken observer is created before the working one and has no textHolder. Its error must
  // not end the refresh, or the label would miss its text.
  auto* broken = GameObject::Create("Broken")->AddComponent<UITextObserver>();
  broken->key = "Play";
  auto* label = GameObject::Create("Label")->AddComponent<CountingObserver>();
  label->key = "Play";
  handler->SetLanguageIndex(1);
  EXPECT_EQ(label->texts.back(), "Jouer");
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().back().find("textHolder is empty"), std::string::npos);
}

TEST_F(Localisation, PictureObserversShowThePictureOfTheLanguageAndKeepItBeyondTheirList) {
  Reader();
  auto* handler = GameObject::Create("Handler")->AddComponent<LanguageHandler>();
  LanguageHandler::isSceneLoading = false;
  // The asset store takes ownership of the texture, and the sprites made from it are held by the
  // list of references.
  auto* tex = engine::Assets::Add(std::make_unique<engine::Texture2D>(1, 1));
  std::vector<engine::Ref<engine::Sprite>> flags;
  // Two pictures for a table of three languages leave Spanish, index 2, without one.
  for (int i = 0; i < 2; ++i)
    flags.emplace_back(engine::Sprite::Create(tex, {0, 0, 1, 1}, {0.5f, 0.5f}));

  engine::Runtime::Get().BeginBatch();  // the fields are set before the observers are enabled
  GameObject* ui = GameObject::Create("Flag");
  auto* image = ui->AddComponent<engine::Image>();
  auto* onImage = ui->AddComponent<ImageObserver>();
  onImage->key = "Missing key";  // the text plays no part
  onImage->targetImg = image;
  onImage->sourceSprites = flags;
  GameObject* world = GameObject::Create("WorldFlag");
  auto* sprite = world->AddComponent<engine::SpriteRenderer>();
  auto* onSprite = world->AddComponent<SpriteeObserver>();
  onSprite->targetImg = sprite;
  onSprite->sourceSprites = flags;
  engine::Runtime::Get().EndBatch();

  // English comes last on purpose: with the first picture showing, keeping it can be told apart
  // from falling back to the last one in the list when index 2 follows.
  for (int index : {1, 0}) {
    handler->SetLanguageIndex(index);
    // The sprites share one texture and one area, so only their identity tells them apart.
    EXPECT_EQ(image->sprite(), flags[index].get());
    EXPECT_EQ(sprite->sprite(), flags[index].get());
  }
  // A missing picture is no error: the widget keeps what it shows instead of going blank.
  handler->SetLanguageIndex(2);  // a language the lists have no picture for
  EXPECT_EQ(image->sprite(), flags[0].get());
  EXPECT_EQ(sprite->sprite(), flags[0].get());
  EXPECT_TRUE(Errors().empty());
}

// ---- the packaged table ----

class PackagedTable : public Localisation {
 protected:
  // The base set-up runs first and points the engine at its own test data; the settings are then
  // changed to the data folder of the source tree. In the other order the base would undo this.
  void SetUp() override {
    Localisation::SetUp();
    engine::AppSettings s = engine::Application::Settings();
    s.dataPath = BALLGAME_SOURCE_DIR "/data";
    engine::Application::Configure(s);
    ASSERT_TRUE(engine::SceneManager::UseDataFolder(BALLGAME_SOURCE_DIR "/data"));
  }
};

TEST_F(PackagedTable, EveryRowHasATextInEveryLanguageAndEnglishIsItsKey) {
  TextReader* reader = Reader("MultiLanguageData");
  ASSERT_GE(reader->allLanguages.size(), 3u);
  EXPECT_EQ(reader->allLanguages[0].name, "ENGLISH");
  std::set<std::string> names;
  // A set drops repeated names, so a smaller size than the list's means that two columns carry the
  // same language.
  for (const auto& l : reader->allLanguages) names.insert(l.name);
  EXPECT_EQ(names.size(), reader->allLanguages.size()) << "a language column appears twice";
  size_t rows = 0;
  // Row 0 is the header. Empty lines are skipped, among them the one that the final line break
  // leaves, and are not counted as rows.
  for (size_t i = 1; i < reader->splitTextsIntoLines.size(); ++i) {
    const std::string& line = reader->splitTextsIntoLines[i];
    if (line.empty()) continue;
    ++rows;
    auto cells = Localization::SplitAt(line, '\t');
    // A row needs its key and one cell per language, four cells for three languages. The assertion
    // also guards the access to cells[1] that follows.
    ASSERT_EQ(cells.size(), reader->allLanguages.size() + 1) << "row " << i << ": " << line;
    // Labels show their keys when no reader is present, and this rule makes that fallback proper
    // English.
    EXPECT_EQ(cells[1], cells[0]) << "row " << i << ": the English text differs from its key";
    for (const auto& cell : cells) {
      EXPECT_FALSE(cell.empty()) << "row " << i << ": " << line;
      // The reader does not strip a CR from the last column, so a table saved with CR LF line ends
      // would put it into the last language's texts.
      EXPECT_EQ(cell.find('\r'), std::string::npos) << "row " << i << " ends with a CR";
    }
  }
  // Only the first row of a repeated key is kept, so a duplicate makes the map smaller than the
  // number of rows.
  EXPECT_EQ(reader->allLanguages[0].keyValuePair.size(), rows) << "a key appears twice";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PackagedTable, EveryObservedLabelOfTheShippedScenesAndEveryMessageHasARow) {
  TextReader* reader = Reader("MultiLanguageData");
  const auto& english = reader->allLanguages.at(0);
  // These texts are not keys in the scene files, so the search below cannot find them. A new
  // message of the services is checked only once it is added here.
  std::vector<std::string> keys = {// messages of the services
                                   "Internet Not Available",
                                   "Network Not Available",
                                   "Please Wait Ad Loading",
                                   "Authentication Failed",
                                   "Please Update The Game To Latest Version",
                                   "Update",
                                   "Cancel",
                                   "Do you want to exit",
                                   "Yes",
                                   "No",
                                   "Facebook App Not Installed",
                                   "WhatsApp Not Installed",
                                   "Twitter App Not Installed",
                                   "Instagram App Not Installed",
                                   "Please Agree Privacy Policy",
                                   "Please Agree User Agreement",
                                   "Thank You for Your Feedback",
                                   "Please Select At Least One Friend",
                                   "Coins Added Successfully",
                                   "Keys Added Successfully",
                                   "Hoverboards Added Successfully",
                                   "Wings Added Successfully",
                                   "Scorebooster Added Successfully"};
  // The keys of every observer in the shipped scenes and prefabs.
  size_t observed = 0;
  for (const char* folder : {"/data/scenes", "/data/prefabs"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(BALLGAME_SOURCE_DIR) + folder)) {
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The lambda calls itself to go down through nested objects and arrays, which needs a named
      // std::function captured by reference.
      std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
          // Any component type with "Observer" in its name counts, so a new kind of observer is
          // covered if it follows that naming and has a key among its fields.
          if (j.contains("type") && j["type"].is_string() &&
              std::string(j["type"]).find("Observer") != std::string::npos &&
              j.contains("fields") && j["fields"].contains("key")) {
            keys.push_back(j["fields"]["key"]);
            ++observed;
          }
          // The search goes on below an observer too, so components at any depth of the file are
          // reached.
          for (const auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
          for (const auto& v : j) walk(v);
        }
      };
      // Parsing runs without exceptions: text that is not JSON becomes a discarded value, which is
      // neither object nor array, and the walk passes over it.
      walk(nlohmann::json::parse(text.str(), nullptr, false));
    }
  }
  // If no observer was found the loop below would check just the messages listed by hand and still
  // pass, so at least one is required.
  EXPECT_GT(observed, 0u) << "no observed label in the shipped scenes";
  // Looking in English is enough, because the test before this one makes sure that each row has a
  // text in all languages.
  for (const std::string& key : keys)
    EXPECT_TRUE(english.HasKey(key)) << "\"" << key << "\" has no row in the language table";
}

}  // namespace
