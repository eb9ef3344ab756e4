// The friends page, played from the game's own scene and row template: the sign-in wiring at
// start and on the sign-in events, the rows built from a friend list, select-all and single
// selection, requests sorted by sender into ask and give, the one-friend rule, and an access
// token that no dump shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/prefs.h"
#include "sdk/social/simulated_social.h"
#include "services/signin/friends_page.h"
#include "tests/services/signin_fixture.h"

namespace {

using Strings = std::vector<std::string>;

// Reads a file of the source tree as raw bytes, by a path relative to BALLGAME_SOURCE_DIR. A
// missing file and an empty one both leave the text empty, so a single check turns either into an
// exception that names the path, instead of a scene that quietly loads without content.
std::string Repo(const std::string& rel) {
  std::ifstream in(std::string(BALLGAME_SOURCE_DIR) + "/" + rel, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  if (s.str().empty()) throw std::runtime_error("missing or empty: " + rel);
  return s.str();
}

// A null sender leaves `from` unset and a null kind leaves `data` unset. An empty kind is still
// set, so "no kind" and "kind of no letters" are two different inputs: r5 and r6 below use one
// each.
AppRequest Request(const std::string& id, const char* sender, const char* kind) {
  AppRequest r;
  r.id = id;
  if (sender) r.from = User{std::nullopt, std::string(sender)};
  if (kind) r.data = std::string(kind);
  return r;
}

// The arguments are in the opposite order to User's own fields: the id comes first here, the name
// first in the braces.
User Friend(const std::string& id, const std::string& name) { return User{name, id}; }

class FriendsPageTest : public SignInTest {
 protected:
  void SetUp() override {
    SignInTest::SetUp();
    Social();
  }
  // Plays the friends scene (after the preferences a test has set).
  void Open() {
    // The game's own scene and row template are copied into the test's data folder, with an index
    // that lists this scene alone. All three files have to be written before UseDataFolder and the
    // load. What the page reads when it starts, such as a stored preference, must be set before
    // Open is called.
    data.Write("scenes/Friends.json", Repo("data/scenes/Friends.json"));
    data.Write("prefabs/FriendRow.json", Repo("data/prefabs/FriendRow.json"));
    data.Write("scenes/index.json", "{\"scenes\": [\"Friends\"]}");
    ASSERT_TRUE(engine::SceneManager::UseDataFolder(data.path()));
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Friends"));
    Frames(1);
    // Both pointers come from the singletons of the loaded scene, so they are null until Open has
    // run.
    page = FacebookRequestFriendsHandler::Instance.get();
    list = FacebookFriendsHandler::Instance.get();
    ASSERT_TRUE(page && list);
  }
  // Puts the list straight into the page and calls its arrival handler, so a test needs no answer
  // from the social network to get rows.
  void ShowFriends(std::vector<User> users) {
    page->FacebookFriends.data = std::move(users);
    page->FriendsArrived();
    Frames(1);  // the rows start and follow their check boxes
  }
  // Collects the rows afresh from the children of Content, in child order, so index i is the i-th
  // friend of the list shown.
  std::vector<UserItem*> Rows() const {
    std::vector<UserItem*> out;
    engine::Transform* content = list->Content.get();
    for (int i = 0; i < content->childCount(); ++i)
      out.push_back(content->GetChild(i)->gameObject().GetComponent<UserItem>());
    return out;
  }
  static bool Active(const engine::Ref<engine::Transform>& t) {
    return t->gameObject().activeSelf();
  }
  FacebookRequestFriendsHandler* page = nullptr;
  FacebookFriendsHandler* list = nullptr;
};

TEST_F(FriendsPageTest, RowsShowEachFriendAndLightTheButtonsOfTheirRequests) {
  Open();
  // Sender a gets one ask and two requests without a usable kind (r5 unset, r6 empty), b gets two
  // gives, and c only the capitalised "Ask". r7 has no sender, so it is reported and makes no
  // record: seven requests, three records.
  page->AppRequests.data = std::vector<AppRequest>{
      Request("r1", "a", "ask"),  Request("r2", "b", "give"), Request("r3", "b", "give"),
      Request("r4", "c", "Ask"),  Request("r5", "a", nullptr), Request("r6", "a", ""),
      Request("r7", nullptr, "ask")};
  page->DivideAppRequestByFriend();
  EXPECT_EQ(capture->ErrorsContaining("app request r7 names no sender"), 1);
  // The count is asserted before the lookups below, because indexing a standard map adds a missing
  // key and would hide a lost sender.
  ASSERT_EQ(page->AppRequestsByFriend.size(), 3u);
  const AppRequestsAskGet& a = page->AppRequestsByFriend["a"];
  EXPECT_EQ(a.asks.size(), 1u);
  EXPECT_EQ(a.empty.size(), 2u);
  EXPECT_EQ(page->AppRequestsByFriend["b"].gives.size(), 2u);
  // A kind written with a capital letter lands in no bucket but makes the sender's record.
  const AppRequestsAskGet& c = page->AppRequestsByFriend["c"];
  EXPECT_TRUE(c.asks.empty() && c.gives.empty() && c.empty.empty());

  // The requests are sorted before the rows are built, and the buttons follow the buckets: the ask
  // of a lights its send button, the gives of b light its receive button. Row c has a record with
  // empty buckets and d has no record, and both stay dark.
  ShowFriends({Friend("a", "Ann"), Friend("b", "Bo"), Friend("c", "Cy"), Friend("d", "Di")});
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2]->itemIndex, 2);
  EXPECT_EQ(rows[1]->userID, "b");
  EXPECT_EQ(rows[1]->Name->text(), "Bo");
  EXPECT_EQ(rows[0]->transform().localScale().x, 1);
  struct Lit {
    bool send, receive;
  } want[] = {{true, false}, {false, true}, {false, false}, {false, false}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->SendButton->interactable(), want[i].send) << i;
    EXPECT_EQ(rows[i]->ReceiveButton->interactable(), want[i].receive) << i;
  }
  EXPECT_TRUE(page->SelectAll->interactable());
  EXPECT_TRUE(page->AskSelectedButton->interactable());

  // Receiving the gifts: the button goes off and each gift is logged by its id.
  capture->ClearLogs();
  rows[1]->ReceiveButton->Click();
  EXPECT_FALSE(rows[1]->ReceiveButton->interactable());
  EXPECT_EQ(Errors(), (Strings{"r2", "r3"}));
  // A friend without a record: a warning, nothing else.
  rows[3]->Receive();
  // The receive button of d is off, so the row's handler is called directly to reach the case
  // without a record.
  EXPECT_EQ(capture->Logs().back().second, "friends page: no requests of friend d");
  page->DeleteEmptyRequests("zz");
  EXPECT_EQ(capture->Logs().back().second, "friends page: no requests of sender zz");
}

TEST_F(FriendsPageTest, SelectAllChecksEveryRowAndTheRowsKeepTheSelection) {
  Open();
  ShowFriends({Friend("a", "Ann"), Friend("b", "Bo"), Friend("c", "Cy")});
  page->AskSelected();
  EXPECT_EQ(Toasts(), (Strings{"Please Select At Least One Friend"}));

  // The selection fills in row order, which is why the ids can be compared as an ordered list.
  page->SelectAll->SetIsOn(true);
  EXPECT_EQ(page->selectedFriends, (Strings{"a", "b", "c"}));
  for (UserItem* row : Rows()) EXPECT_TRUE(row->checkBox->isOn());
  // Drops the toast of the empty selection above. Without this the next check would still find it,
  // and the last one would count two.
  capture->ClearEvents();
  page->AskSelected();
  EXPECT_TRUE(Toasts().empty());

  // Clearing one row takes only its own id out and leaves the order of the others: a, b, c becomes
  // a, c. Switching select-all off then removes those two as well.
  Rows()[1]->checkBox->SetIsOn(false);
  EXPECT_EQ(page->selectedFriends, (Strings{"a", "c"}));
  page->SelectAll->SetIsOn(false);
  EXPECT_TRUE(page->selectedFriends.empty());
  page->AskSelected();
  EXPECT_EQ(Toasts(), (Strings{"Please Select At Least One Friend"}));
}

TEST_F(FriendsPageTest, ARowShowsItsPictureWithThePivotAtTheCentre) {
  Open();
  ShowFriends({Friend("a", "Ann")});
  UserItem* row = Rows()[0];
  // The texture is a local of the test and the row refers to this very object, as the address
  // comparison shows; no copy is made.
  engine::Texture2D picture(6, 4);
  row->MyPictureCallback(&picture);
  EXPECT_EQ(row->PlayerProfilePic.get(), &picture);
  engine::Sprite* shown = row->ProfilePicture->sprite();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->rect(), engine::Rect(0, 0, 6, 4));
  EXPECT_EQ(shown->pivot().x, 0.5f);
  EXPECT_EQ(shown->pivot().y, 0.5f);
  EXPECT_EQ(UserItem::DeserializePictureUrl(R"({"data": {"url": "x"}})"), "");
}

TEST_F(FriendsPageTest, AnEmptyOrNullFriendListBuildsNothing) {
  Open();
  // An empty list and a null one are separate cases: the empty list leaves the page's buttons off,
  // the null one (data reset) is also logged. Neither builds a row.
  ShowFriends({});
  EXPECT_TRUE(Rows().empty());
  EXPECT_FALSE(page->SelectAll->interactable());
  EXPECT_FALSE(page->AskSelectedButton->interactable());
  page->FacebookFriends.data.reset();
  page->FriendsArrived();
  EXPECT_TRUE(Rows().empty());
  EXPECT_EQ(capture->Logs().back().second, "friends page: the friend list is null; no rows");

  // A null request list must divide into no records rather than fail.
  page->AppRequests.data.reset();
  page->DivideAppRequestByFriend();
  EXPECT_TRUE(page->AppRequestsByFriend.empty());
}

TEST_F(FriendsPageTest, AStoredSocialSignInSignsInAgainAtStartAndSwapsTheButtons) {
  // The page reads this preference when it starts, so it is stored before Open. The key is matched
  // as text and must keep its spelling.
  engine::Prefs::SetInt("login_page_authetication_type", 1);
  // The simulated user is already signed in, so no dialog has to be answered and only the name
  // request needs frames to come back.
  sdk::social::Simulated().Configure(
      nlohmann::json{{"logged_in", true}, {"graph", {{"me?fields=name", {{"name", "Eve"}}}}}});
  Open();
  Frames(2);
  EXPECT_FALSE(Active(page->m_FacebookLoginButton));
  EXPECT_TRUE(Active(page->m_FacebookRequestButton));
  EXPECT_EQ(capture->ErrorsContaining("Eve"), 1);  // the name goes to the log
}

TEST_F(FriendsPageTest, AsAGuestThePageWaitsForItsLoginButton) {
  Open();
  // With no stored sign-in, opening the page makes no call to the social SDK; the first one
  // follows from LoginButton.
  EXPECT_TRUE(SocialOps().empty());
  EXPECT_TRUE(Active(page->m_FacebookLoginButton));
  sdk::social::Simulated().Configure(nlohmann::json{{"login", "cancel"}});
  page->LoginButton();
  Frames(1);
  EXPECT_FALSE(Active(page->m_FacebookLoginButton));
  EXPECT_FALSE(Active(page->m_FacebookRequestButton));
}

TEST_F(FriendsPageTest, TheAccessTokenIsSetByTheSceneAndNoDumpShowsIt) {
  Open();
  auto fields = engine::FieldList::Of(*page);
  nlohmann::json dump = engine::DumpFields(fields);
  EXPECT_EQ(dump["AccessToken"], "(hidden)");
  // The whole dump is searched, not just the AccessToken entry, so the token would also be found
  // under another key or inside a nested value.
  EXPECT_EQ(dump.dump().find("FriendsPageAccessToken"), std::string::npos);
  for (const auto& [level, text] : capture->Logs())
    EXPECT_EQ(text.find("FriendsPageAccessToken"), std::string::npos);
}

}  // namespace
