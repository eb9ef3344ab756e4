// The friends and app-request page: after a social sign-in it shows one row per friend with a
// check box, a select-all toggle and a button to ask the selected friends; per friend a send and
// a receive button light up when that friend has open requests of the matching kind. Requests
// are sorted by sender into "ask", "give" and none. Nothing in the game fetches friends or
// requests yet: the page shows a friend list raised with OnFacebookFriendsLoaded (FriendsArrived
// raises the scene's `FacebookFriends`) and sorts the requests in `AppRequests`.
//
// FacebookRequestFriendsHandler holds the page's state and buttons, FacebookFriendsHandler the
// scroll list that builds the rows, UserItem one row.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "services/signin/friend_records.h"
#include "engine/core/secret_text.h"

class FacebookRequestFriendsHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<FacebookRequestFriendsHandler> Instance;  // the last one created
  // A friend list arrived (any thread may subscribe; raise it on the main thread).
  static inline engine::Event<const ::FacebookFriends&> OnFacebookFriendsLoaded{
      "OnFacebookFriendsLoaded"};

  // ---- scene values ----
  engine::Ref<engine::Transform> m_FacebookLoginButton;    // shown while signed out
  engine::Ref<engine::Transform> m_FacebookRequestButton;  // shown once signed in
  engine::Ref<engine::Toggle> SelectAll;
  engine::Ref<engine::Button> AskSelectedButton;
  ::AppRequests AppRequests;          // the requests to sort
  ::FacebookFriends FacebookFriends;  // the friend list

  // ---- state ----
  std::map<std::string, AppRequestsAskGet> AppRequestsByFriend;  // by sender id
  std::vector<std::string> selectedFriends;  // ids of the checked rows, in checking order

  void LoginButton();
  // The toast "Please Select At Least One Friend" when no friend is selected.
  void AskSelected();
  void SendGameRequestToFriends();
  // Sorts `AppRequests` by sender into the map (the argument is not read). Requests without a
  // sender id are skipped with an error line; a null request list sorts nothing.
  void DivideAppRequestByFriend(const ::AppRequests& requests);
  void DivideAppRequestByFriend() { DivideAppRequestByFriend(AppRequests); }
  // Walk the requests without a kind of one sender (a warning for an unknown sender) / of all.
  void DeleteEmptyRequests(const std::string& userId);
  void deleteEmptyRequests();
  void DeleteRequest(const std::string& requestId);
  // The signed-in player's name, written to the error log.
  void LoadName(const std::string& name);
  // The friend list in `FacebookFriends` has arrived: raises OnFacebookFriendsLoaded with it.
  void FriendsArrived();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void GetAllAppRequests();
  void GetGameAuthenticatedAllFriends();
  void SetRowsChecked(bool on);

  engine::SecretText AccessToken;  // scene value; read by nothing, never logged
  int authenticatedToken_ = 0, failedToken_ = 0, nameToken_ = 0;
};

class FacebookFriendsHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<FacebookFriendsHandler> Instance;  // the last one created

  engine::Ref<engine::GameObject> ScrollView;  // the scroll view
  engine::Ref<engine::Transform> Content;      // parent of the rows
  engine::Ref<engine::GameObject> ItemPrefab;  // the row template, carrying a UserItem

  // Builds one row per user under `Content`, in list order (a null list builds nothing).
  void OnFacebookFriendsLoaded(const ::FacebookFriends& friends);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  int friendsToken_ = 0;
};

class UserItem : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Image> ProfilePicture;
  std::string userID;
  int itemIndex = 0;
  engine::Ref<engine::Toggle> checkBox;
  engine::Ref<engine::Texture2D> PlayerProfilePic;
  engine::Ref<engine::Button> ReceiveButton;
  engine::Ref<engine::Button> SendButton;

  // Takes the friend's gifts: the receive button goes off and each "give" request is logged by
  // id and deleted (a warning when the page has no record of this friend).
  void Receive();
  void Send();
  void LoadProfilePicture();
  static std::string DeserializePictureUrl(const std::string& answer);
  // Keeps the picture and shows it with its pivot at the centre.
  void MyPictureCallback(engine::Texture2D* texture);

  void Reflect(engine::Reflector& r) override;
  // Follows its check box: checked adds `userID` to the page's selection, unchecked removes it.
  void Start() override;
};
