// The services' one door to the social network: starts its SDK when the hub hands over to the
// next scene, signs the player in with read permissions, fetches the signed-in user's picture
// and name through graph requests, shares the configured link, signs out, and sends the
// analytics facade's app events. Outcomes go out through five static events (any thread may
// subscribe); the sign-in handler listens to them while it is enabled. SDK answers are handled
// on the main thread, whatever thread the SDK answers on.
#pragma once

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "sdk/social/social.h"
#include "services/signin/login_handler.h"

class FacebookHandler_Pelmora : public engine::Behaviour {
 public:
  // What a share or sign-in is for (a scene value that nothing reads).
  enum class SignIn { NONE = 0, Authenticattion = 1, SHARE = 2, SHAREPOPUP = 3 };
  // Receives a downloaded picture.
  using PictureCallback = std::function<void(engine::Texture2D*)>;

  static inline engine::Ref<FacebookHandler_Pelmora> Instance;  // the last one created

  // A login ended signed in (always with FACEBOOK).
  static inline engine::Event<LoginHandler::LoginType> FacebookAuthenticated{
      "FacebookAuthenticated"};
  // A login ended without a signed-in user.
  static inline engine::Event<> FacebookAuthenticateFailed{"FacebookAuthenticateFailed"};
  // Raised at the end of every successful login.
  static inline engine::Event<> FacebookShare{"FacebookShare"};
  static inline engine::Event<engine::Sprite*> FacebookLoadPicture{"FacebookLoadPicture"};
  static inline engine::Event<std::string> FacebookLoadName{"FacebookLoadName"};

  // Graph paths of the two profile requests (sent exactly so).
  static constexpr const char* kPicturePath = "/me/picture?g&width=128&height=128&redirect=false";
  static constexpr const char* kNamePath = "me?fields=name";
  // The social network's own app: without it, shares go through the web dialog.
  static constexpr const char* kAppPackage = "com.facebook.katana";

  bool isInitialized = false;  // the SDK is started and the app activation sent
  std::string userName;        // the last name received; kept across sign-outs
  SignIn signIn = SignIn::NONE;  // scene value

  // Starts the SDK if needed and activates the app.
  void Initialize();
  // Starts a sign-in; the outcome comes through the events.
  void Login();
  // Logs the SDK's user out, if it holds one.
  void SignOut();
  // The two profile requests.
  void LoadProfilePicture();
  void LoadName();
  // The name answer: stores the name and raises FacebookLoadName; an error or an answer without
  // a name is an error line and raises nothing.
  void NameCallBack(const sdk::social::GraphResult& result);
  // The picture address in a picture answer ("data" → "url"), or "" when it has none.
  static std::string DeserializePictureUrl(const std::string& answer);
  // A downloaded picture: made a sprite and sent out with FacebookLoadPicture.
  void MyPictureCallback(engine::Texture2D* texture);
  // A sprite over the whole texture, pivot at its corner (0, 0).
  static engine::Sprite* ConvertToSprite(engine::Texture2D* texture);
  // Shares the configured link (nothing without a configuration holder or a link).
  void FacebookshareMainThread();
  // Not used by this game.
  void PushScore(const std::string& userId, int score);

  // An app event with the value 1: without parameters, or with {name: level}. Sent only while
  // the SDK reports itself initialised (the component need not exist).
  static void LogEvent(const std::string& name);
  static void LogEvent(const std::string& name, int level);

  void Reflect(engine::Reflector& r) override;
  void Awake() override;

 private:
  using GraphAnswer = void (FacebookHandler_Pelmora::*)(const sdk::social::GraphResult&);
  // Sends a graph GET request; its answer goes to `answer` on the main thread.
  void Graph(const char* path, GraphAnswer answer);
  void AuthCallback();
  void OnPictureAnswer(const sdk::social::GraphResult& result);
};

ENGINE_ENUM_NAMES(FacebookHandler_Pelmora::SignIn, "NONE", "Authenticattion", "SHARE",
                  "SHAREPOPUP")

// A routine: downloads the image at `url` and hands it to `callback` when the request ended
// without an error (nothing otherwise). The image is kept by the asset store, so sprites made
// from it stay drawable after the routine ends.
engine::Routine DownloadPicture(std::string url, FacebookHandler_Pelmora::PictureCallback callback);
