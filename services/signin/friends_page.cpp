/*
 * Runs a friends page out of three parts: the page, the list and its rows. The page holds the
 * friend and request records and raises an event with the friends; the list, subscribed while
 * enabled, makes a row for each friend and looks up the page's sorted requests to decide which row
 * buttons become usable. Requests therefore have to be sorted before the friends arrive. Rows
 * report their ticks back into the page's selectedFriends. Page and list find each other through
 * their static Instance and check that it is there.
 */
#include "services/signin/friends_page.h"

#include <algorithm>

#include "engine/render/sprite.h"
#include "services/signin/login_handler.h"
#include "services/signin/sign_in_support.h"

REGISTER_COMPONENT(FacebookRequestFriendsHandler);
REGISTER_COMPONENT(FacebookFriendsHandler);
REGISTER_COMPONENT(UserItem);

namespace {

// Null and "" become the same text here, so callers need no separate null case.
std::string Text(const std::optional<std::string>& s) { return s.value_or(""); }

// An unset or destroyed reference is skipped, so a scene may leave a button out.
void SetActive(const engine::Ref<engine::Transform>& t, bool on) {
  if (engine::Transform* tr = t.get()) tr->gameObject().SetActive(on);
}

}  // namespace

// ---- the page ----

void FacebookRequestFriendsHandler::Reflect(engine::Reflector& r) {
  r.f("m_FacebookLoginButton", m_FacebookLoginButton);
  r.f("m_FacebookRequestButton", m_FacebookRequestButton);
  r.f("SelectAll", SelectAll);
  r.f("AskSelectedButton", AskSelectedButton);
  r.f("AppRequests", AppRequests);
  r.f("FacebookFriends", FacebookFriends);
  r.f("AccessToken", AccessToken);
  r.m("LoginButton", &FacebookRequestFriendsHandler::LoginButton);
  r.m("AskSelected", &FacebookRequestFriendsHandler::AskSelected);
  r.m("SendGameRequestToFriends", &FacebookRequestFriendsHandler::SendGameRequestToFriends);
  r.m("deleteEmptyRequests", &FacebookRequestFriendsHandler::deleteEmptyRequests);
  // DivideAppRequestByFriend is overloaded, so its name alone is ambiguous; the cast picks the
  // overload without parameters for the binding.
  r.m("DivideAppRequestByFriend",
      static_cast<void (FacebookRequestFriendsHandler::*)()>(
          &FacebookRequestFriendsHandler::DivideAppRequestByFriend));
  r.m("DeleteEmptyRequests", &FacebookRequestFriendsHandler::DeleteEmptyRequests);
  r.m("DeleteRequest", &FacebookRequestFriendsHandler::DeleteRequest);
  r.m("LoadName", &FacebookRequestFriendsHandler::LoadName);
  r.m("FriendsArrived", &FacebookRequestFriendsHandler::FriendsArrived);
}

void FacebookRequestFriendsHandler::Awake() { Instance.Reset(this); }

void FacebookRequestFriendsHandler::Start() {
  // The page signs in by itself only when the handler's type is already FACEBOOK. With another
  // type it waits for LoginButton.
  LoginHandler* login = LoginHandler::Instance.get();
  if (!login) {
    engine::Log::Warning("friends page: no sign-in handler in the scene; no sign-in at start");
  } else if (login->getAuthenticatedType() == LoginHandler::LoginType::FACEBOOK) {
    login->Login(LoginHandler::LoginType::FACEBOOK);
  }
  if (engine::Toggle* all = SelectAll.get()) {
    // The listener belongs to the toggle, which may outlast the page, so it captures a Ref and
    // checks it on each change.
    engine::Ref<FacebookRequestFriendsHandler> self(this);
    all->onValueChanged.AddListener([self](bool on) {
      if (FacebookRequestFriendsHandler* page = self.get()) page->SetRowsChecked(on);
    });
  }
}

// The rows are found through the list's content at the time of the change, so rows added since the
// page started are covered too. Children without a UserItem or a check box are passed over. This
// method does not touch selectedFriends itself; that is left to the listener each row puts on its
// box.
void FacebookRequestFriendsHandler::SetRowsChecked(bool on) {
  FacebookFriendsHandler* list = FacebookFriendsHandler::Instance.get();
  engine::Transform* content = list ? list->Content.get() : nullptr;
  if (!content) return;
  for (int i = 0; i < content->childCount(); ++i) {
    UserItem* row = content->GetChild(i)->gameObject().GetComponent<UserItem>();
    if (engine::Toggle* box = row ? row->checkBox.get() : nullptr) box->SetIsOn(on);
  }
}

void FacebookRequestFriendsHandler::OnEnable() {
  engine::Ref<FacebookRequestFriendsHandler> self(this);
  // The tokens are kept because OnDisable needs them to end exactly these subscriptions. Without
  // that pairing, each time the page is enabled again would add another set of handlers to the
  // static events.
  authenticatedToken_ = LoginHandler::Authenticated.Subscribe([self] {
    if (FacebookRequestFriendsHandler* page = self.get()) {
      SetActive(page->m_FacebookLoginButton, false);
      SetActive(page->m_FacebookRequestButton, true);
    }
  });
  failedToken_ = LoginHandler::AuthenticateFailed.Subscribe([self] {
    if (FacebookRequestFriendsHandler* page = self.get()) SetActive(page->m_FacebookLoginButton, false);
  });
  nameToken_ = LoginHandler::LoadName.Subscribe([self](std::string name) {
    if (FacebookRequestFriendsHandler* page = self.get()) page->LoadName(name);
  });
}

void FacebookRequestFriendsHandler::OnDisable() {
  LoginHandler::Authenticated.Unsubscribe(authenticatedToken_);
  LoginHandler::AuthenticateFailed.Unsubscribe(failedToken_);
  LoginHandler::LoadName.Unsubscribe(nameToken_);
}

void FacebookRequestFriendsHandler::LoginButton() {
  if (LoginHandler* login = LoginHandler::Instance.get()) {
    login->Login(LoginHandler::LoginType::FACEBOOK);
  } else {
    engine::Log::Error("friends page: no sign-in handler in the scene");
  }
}

void FacebookRequestFriendsHandler::AskSelected() {
  if (selectedFriends.empty()) signin::ShowToast("Please Select At Least One Friend");
}

void FacebookRequestFriendsHandler::SendGameRequestToFriends() {}

// Inside this class AppRequests and AppRequestsByFriend name the page's members and hide the
// record types of the same name, so the type is written with a leading ::.
void FacebookRequestFriendsHandler::DivideAppRequestByFriend(const ::AppRequests&) {
  if (!AppRequests.data) {
    engine::Log::Warning("friends page: no app requests to sort");
    return;
  }
  for (const AppRequest& request : *AppRequests.data) {
    // A request without a sender id has no key to be sorted under. It is logged and passed over,
    // so one incomplete record does not stop the others.
    if (!request.from || !request.from->id) {
      engine::Log::Error("friends page: app request " + Text(request.id) +
                         " names no sender; not sorted");
      continue;
    }
    const std::string& sender = *request.from->id;
    // A new sender gets a record with three empty lists, whatever the request's kind.
    AppRequestsAskGet& record = AppRequestsByFriend[sender];
    // Requests from sender "7" with data "ask", null and "give" put one entry each into asks,
    // empty and gives of the record "7". A kind other than these goes into no list, though its
    // sender still has a record.
    const std::string kind = Text(request.data);
    if (kind.empty()) {
      record.empty.push_back(request);
    } else if (kind == "ask") {
      record.asks.push_back(request);
    } else if (kind == "give") {
      record.gives.push_back(request);
    }
  }
}

void FacebookRequestFriendsHandler::DeleteEmptyRequests(const std::string& userId) {
  // A find, not a subscript: the subscript would add a record for an unknown sender, and so change
  // the map while deleteEmptyRequests walks it.
  auto it = AppRequestsByFriend.find(userId);
  if (it == AppRequestsByFriend.end()) {
    engine::Log::Warning("friends page: no requests of sender " + userId);
    return;
  }
  // Deleting a request has no behaviour yet: the walk changes nothing.
  for (const AppRequest& request : it->second.empty) (void)request;
}

void FacebookRequestFriendsHandler::deleteEmptyRequests() {
  // The ids come from the map itself, so each lookup finds its record. Code added to
  // DeleteEmptyRequests must not erase the map entry, as that would invalidate this loop's
  // iterator and the key passed by reference.
  for (const auto& entry : AppRequestsByFriend) DeleteEmptyRequests(entry.first);
}

void FacebookRequestFriendsHandler::DeleteRequest(const std::string&) {}

void FacebookRequestFriendsHandler::LoadName(const std::string& name) { engine::Log::Diagnostic(name); }

// A list receives this only if it is enabled, and so subscribed, by the time the friends arrive.
void FacebookRequestFriendsHandler::FriendsArrived() { OnFacebookFriendsLoaded.Raise(FacebookFriends); }

void FacebookRequestFriendsHandler::GetAllAppRequests() {}
void FacebookRequestFriendsHandler::GetGameAuthenticatedAllFriends() {}

// ---- the list ----

void FacebookFriendsHandler::Reflect(engine::Reflector& r) {
  r.f("ScrollView", ScrollView);
  r.f("Content", Content);
  r.f("ItemPrefab", ItemPrefab);
}

void FacebookFriendsHandler::Awake() { Instance.Reset(this); }

void FacebookFriendsHandler::OnEnable() {
  engine::Ref<FacebookFriendsHandler> self(this);
  friendsToken_ =
      FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Subscribe([self](const ::FacebookFriends& f) {
        if (FacebookFriendsHandler* list = self.get()) list->OnFacebookFriendsLoaded(f);
      });
}

void FacebookFriendsHandler::OnDisable() {
  FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Unsubscribe(friendsToken_);
}

void FacebookFriendsHandler::OnFacebookFriendsLoaded(const ::FacebookFriends& friends) {
  // Null and empty are different cases: a null list is logged, while an empty one passes quietly
  // and makes no rows.
  if (!friends.data) {
    engine::Log::Warning("friends page: the friend list is null; no rows");
    return;
  }
  const std::vector<User>& users = *friends.data;
  FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance.get();
  // Select-all and ask become usable once there is at least one friend to act on.
  if (!users.empty() && page) {
    if (engine::Toggle* all = page->SelectAll.get()) all->SetInteractable(true);
    if (engine::Button* ask = page->AskSelectedButton.get()) ask->SetInteractable(true);
  }
  if (!ItemPrefab || !Content) {
    if (!users.empty()) engine::Log::Error("friends page: no row template or content; no rows");
    return;
  }
  for (size_t i = 0; i < users.size(); ++i) {
    engine::GameObject* row = engine::Instantiate(ItemPrefab.get(), Content.get());
    // The row then takes its size from its parent's scale alone, whatever scale the template or
    // the attachment gave it.
    row->transform().SetLocalScale({1, 1, 1});
    UserItem* item = row->GetComponent<UserItem>();
    // All rows come from one template, so if the first lacks the component the rest would too.
    // Returning here logs the error once instead of once per friend.
    if (!item) {
      engine::Log::Error("friends page: the row template has no UserItem");
      return;
    }
    // Positions count from 0, so the third friend gets index 2.
    item->itemIndex = static_cast<int>(i);
    if (engine::Text* label = item->Name.get()) label->SetText(Text(users[i].name));
    // Has to be set before the lookup below, which uses it as the sender id the requests were
    // sorted under. A null id becomes "".
    item->userID = Text(users[i].id);
    item->LoadProfilePicture();
    // Without a page there are no sorted requests to consult; the row keeps its name and id, and
    // its buttons stay as the template has them.
    if (!page) continue;
    auto found = page->AppRequestsByFriend.find(item->userID);
    if (found == page->AppRequestsByFriend.end()) continue;
    // Asks from the friend enable the send button, gives enable the receive button. A friend with
    // two asks and no gives gets send enabled and receive left as in the template.
    if (engine::Button* send = item->SendButton.get(); send && !found->second.asks.empty())
      send->SetInteractable(true);
    if (engine::Button* receive = item->ReceiveButton.get(); receive && !found->second.gives.empty())
      receive->SetInteractable(true);
  }
}

// ---- a row ----

void UserItem::Reflect(engine::Reflector& r) {
  r.f("Name", Name);
  r.f("ProfilePicture", ProfilePicture);
  r.f("userID", userID);
  r.f("itemIndex", itemIndex);
  r.f("checkBox", checkBox);
  r.f("PlayerProfilePic", PlayerProfilePic);
  r.f("ReceiveButton", ReceiveButton);
  r.f("SendButton", SendButton);
  r.m("Receive", &UserItem::Receive);
  r.m("Send", &UserItem::Send);
  r.m("LoadProfilePicture", &UserItem::LoadProfilePicture);
}

void UserItem::Start() {
  engine::Toggle* box = checkBox.get();
  if (!box) return;
  engine::Ref<UserItem> self(this);
  // The listener reads userID when the box changes, not when it is registered, so it uses the id
  // the list has filled in by then.
  box->onValueChanged.AddListener([self](bool on) {
    UserItem* row = self.get();
    FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance.get();
    if (!row || !page) return;
    std::vector<std::string>& selected = page->selectedFriends;
    // The selection keeps the order of ticking, and unticking removes one matching entry: tick A,
    // tick B, untick A leaves just B. The comparison with end() is needed because a box can go off
    // while its id is not in the list, and erasing end() is undefined.
    if (on) {
      selected.push_back(row->userID);
    } else if (auto it = std::find(selected.begin(), selected.end(), row->userID);
               it != selected.end()) {
      selected.erase(it);
    }
  });
}

void UserItem::Receive() {
  // Done before the lookup, so the button is switched off even when no requests are found for this
  // friend.
  if (engine::Button* receive = ReceiveButton.get()) receive->SetInteractable(false);
  FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance.get();
  // The default iterator only gives both branches one type. It must not be compared or followed,
  // which is why the next condition tests the page first.
  auto found = page ? page->AppRequestsByFriend.find(userID)
                    : std::map<std::string, AppRequestsAskGet>::iterator{};
  if (!page || found == page->AppRequestsByFriend.end()) {
    engine::Log::Warning("friends page: no requests of friend " + userID);
    return;
  }
  // A copy: deleting a request may change the bucket.
  const std::vector<AppRequest> gives = found->second.gives;
  for (const AppRequest& request : gives) {
    engine::Log::Diagnostic(Text(request.id));
    page->DeleteRequest(Text(request.id));
  }
}

void UserItem::Send() {}
void UserItem::LoadProfilePicture() {}

std::string UserItem::DeserializePictureUrl(const std::string&) { return ""; }

void UserItem::MyPictureCallback(engine::Texture2D* texture) {
  if (!texture) return;
  // The reference is stored before the image is looked up, so the row remembers its picture even
  // without an image to show it. A null texture has already returned and leaves the earlier
  // picture in place.
  PlayerProfilePic.Reset(texture);
  // The pivot at the picture's centre (a sprite's pivot is a fraction of its size).
  if (engine::Image* image = ProfilePicture.get()) {
    // For a texture of 128 by 64, the sprite covers all of it and its pivot lies at pixel (64,
    // 32).
    image->SetSprite(engine::Sprite::Create(
        texture,
        engine::Rect(0, 0, static_cast<float>(texture->width()),
                     static_cast<float>(texture->height())),
        engine::Vector2(0.5f, 0.5f)));
  }
}
