/*
 * Runs sign-in, profile loading and sharing as chains of callbacks around the social SDK. A login
 * ends in AuthCallback, which announces the outcome and, on success, starts the picture and name
 * requests; an answer that parses goes out through its own event. The picture needs a second step,
 * a download routine whose result becomes a sprite. Start, login and graph answers reach the
 * component through OnMain, so an answer that arrives after the component is gone is dropped.
 */
#include "services/signin/facebook_handler.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/net/web_address.h"
#include "engine/net/web_request.h"
#include "engine/scene/assets.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/server_data_handler.h"
#include "services/promo/promo_common.h"
#include "services/signin/sign_in_support.h"

REGISTER_COMPONENT(FacebookHandler_Pelmora);

namespace {

using Self = engine::Ref<FacebookHandler_Pelmora>;

// Runs `fn` with the handler on the main thread, if the handler still lives then.
void OnMain(Self self, std::function<void(FacebookHandler_Pelmora&)> fn) {
  // The handler is looked up inside the posted function rather than before posting, because it may
  // be destroyed between the SDK's answer and the main thread's turn.
  signin::OnMainThread([self, fn = std::move(fn)] {
    if (FacebookHandler_Pelmora* h = self.get()) fn(*h);
  });
}

// Whether the social network's own app is on the device; without a native bridge it counts as
// missing, so shares take the web dialog, which works everywhere.
bool SocialAppInstalled() {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  return bridge && bridge->IsGameAlreadyInstalled(FacebookHandler_Pelmora::kAppPackage);
}

}  // namespace

void FacebookHandler_Pelmora::Reflect(engine::Reflector& r) {
  r.f("signIn", signIn);
  r.m("Initialize", &FacebookHandler_Pelmora::Initialize);
  r.m("Login", &FacebookHandler_Pelmora::Login);
  r.m("SignOut", &FacebookHandler_Pelmora::SignOut);
  r.m("LoadProfilePicture", &FacebookHandler_Pelmora::LoadProfilePicture);
  r.m("LoadName", &FacebookHandler_Pelmora::LoadName);
  r.m("FacebookshareMainThread", &FacebookHandler_Pelmora::FacebookshareMainThread);
}

void FacebookHandler_Pelmora::Awake() { Instance.Reset(this); }

// ---- start ----

void FacebookHandler_Pelmora::Initialize() {
  auto& social = sdk::social::Get();
  // While the SDK is not yet started, activation and the flag wait for its callback, so
  // isInitialized stays false until then. With the SDK already running, both happen before
  // Initialize returns.
  if (!social.IsInitialized()) {
    Self self(this);
    social.Init([self] {
      OnMain(self, [](FacebookHandler_Pelmora& h) {
        sdk::social::Get().ActivateApp();
        h.isInitialized = true;
      });
    });
    return;
  }
  social.ActivateApp();
  isInitialized = true;
}

// ---- sign-in ----

void FacebookHandler_Pelmora::Login() {
  auto& social = sdk::social::Get();
  // Set ahead of the checks below, so the mode also changes when Login stops there, offline or
  // already signed in.
  if (!SocialAppInstalled()) social.SetShareDialogMode(sdk::social::ShareDialogMode::Web);
  if (!signin::IsOnline()) {
    signin::ShowToast("Internet Not Available");
    return;
  }
  // A user who is already signed in skips the SDK's login but takes the same callback, so
  // listeners get the same events as after a new login.
  if (social.IsLoggedIn()) {
    AuthCallback();
    return;
  }
  Self self(this);
  social.LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                  [self](const sdk::social::LoginResult&) {
                                    OnMain(self, [](FacebookHandler_Pelmora& h) { h.AuthCallback(); });
                                  });
}

// Only the SDK's signed-in state counts, not the result it answered with.
void FacebookHandler_Pelmora::AuthCallback() {
  if (!sdk::social::Get().IsLoggedIn()) {
    FacebookAuthenticateFailed.Raise();
    return;
  }
  // The sign-in is announced before the profile requests go out. Offline, the two requests are
  // skipped but the login still counts as successful. FacebookShare does not wait for either
  // answer.
  FacebookAuthenticated.Raise(LoginHandler::LoginType::FACEBOOK);
  if (signin::IsOnline()) LoadProfilePicture();
  if (signin::IsOnline()) LoadName();
  FacebookShare.Raise();
}

void FacebookHandler_Pelmora::SignOut() {
  auto& social = sdk::social::Get();
  if (social.IsLoggedIn()) social.LogOut();
}

// ---- profile ----

void FacebookHandler_Pelmora::Graph(const char* path, GraphAnswer answer) {
  Self self(this);
  // The result is copied into the posted function, since the SDK's reference need not outlive its
  // callback. The answer method is a member pointer, called on the handler found at that time.
  sdk::social::Get().GraphGet(path, [self, answer](const sdk::social::GraphResult& result) {
    OnMain(self, [result, answer](FacebookHandler_Pelmora& h) { (h.*answer)(result); });
  });
}

void FacebookHandler_Pelmora::LoadProfilePicture() {
  Graph(kPicturePath, &FacebookHandler_Pelmora::OnPictureAnswer);
}

void FacebookHandler_Pelmora::OnPictureAnswer(const sdk::social::GraphResult& result) {
  if (!result.error.empty()) {
    engine::Log::Error(result.error);
    return;
  }
  std::string url = DeserializePictureUrl(result.rawResult);
  if (url.empty()) {
    engine::Log::Error("Facebook picture answer holds no picture address; no picture loaded");
    return;
  }
  // The address comes out of a network answer, so it has to pass this check before anything is
  // requested from it.
  if (!engine::net::CheckWebAddress(url, "Facebook picture")) return;
  Self self(this);
  // The callback runs after the download has suspended the routine, so it holds a Ref and looks
  // the handler up again instead of capturing this.
  StartRoutine(DownloadPicture(url, [self](engine::Texture2D* texture) {
    if (FacebookHandler_Pelmora* h = self.get()) h->MyPictureCallback(texture);
  }));
}

std::string FacebookHandler_Pelmora::DeserializePictureUrl(const std::string& answer) {
  // With exceptions turned off, text that is no JSON parses to a discarded value, which the object
  // check rejects. For example, {"data":{"url":"X"}} gives X, while {"data":[]} or a numeric url
  // gives "".
  nlohmann::json j = nlohmann::json::parse(answer, nullptr, false);
  if (!j.is_object()) return "";
  auto data = j.find("data");
  if (data == j.end() || !data->is_object()) return "";
  auto url = data->find("url");
  if (url == data->end() || !url->is_string()) return "";
  return url->get<std::string>();
}

void FacebookHandler_Pelmora::MyPictureCallback(engine::Texture2D* texture) {
  if (!texture) return;
  FacebookLoadPicture.Raise(ConvertToSprite(texture));
}

engine::Sprite* FacebookHandler_Pelmora::ConvertToSprite(engine::Texture2D* texture) {
  if (!texture) return nullptr;
  return engine::Sprite::Create(
      texture,
      engine::Rect(0, 0, static_cast<float>(texture->width()),
                   static_cast<float>(texture->height())),
      engine::Vector2(0, 0));
}

void FacebookHandler_Pelmora::LoadName() { Graph(kNamePath, &FacebookHandler_Pelmora::NameCallBack); }

void FacebookHandler_Pelmora::NameCallBack(const sdk::social::GraphResult& result) {
  if (!result.error.empty()) {
    engine::Log::Error(result.error);
    return;
  }
  nlohmann::json j = nlohmann::json::parse(result.rawResult, nullptr, false);
  // The order matters: contains is asked before the subscript, which on a missing key would add a
  // null member to the object.
  if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
    engine::Log::Error("Facebook name answer holds no name; no name loaded");
    return;
  }
  // Stored before the event is raised, so a listener that reads userName sees the new name.
  userName = j["name"].get<std::string>();
  FacebookLoadName.Raise(userName);
}

// The address is taken by value because a coroutine keeps its own copy of such parameters; a
// reference could dangle after the first co_await.
engine::Routine DownloadPicture(std::string url, FacebookHandler_Pelmora::PictureCallback callback) {
  auto request = engine::net::GetTexture(url, promo::ImageRequestOptions());
  co_await request;
  std::shared_ptr<engine::Texture2D> loaded = request->texture();
  // A failed download ends here without calling back, so the callback only runs with a picture and
  // cannot tell the caller of a failure.
  if (!request->error().empty() || !loaded) co_return;
  // The asset store keeps a copy for as long as the run, so the sprites made from it stay whole.
  auto kept = std::make_unique<engine::Texture2D>();
  kept->SetName("ProfilePicture");
  // The loaded texture is shared, but the store takes sole ownership through a unique_ptr, so the
  // pixels are copied into a new texture.
  kept->Assign(loaded->width(), loaded->height(), loaded->pixels());
  // The move leaves kept empty, so the pointer the store returns is the one to use. The store owns
  // the texture; the callback must not delete it.
  engine::Texture2D* texture = engine::Assets::Add(std::move(kept));
  if (callback) callback(texture);
}

// ---- sharing ----

void FacebookHandler_Pelmora::FacebookshareMainThread() {
  ServerDataHandler* config = ServerDataHandler::Instance.get();
  if (!config) return;
  const std::string& link = config->BaseData.Share.FacebookShare;
  if (link.empty()) {
    engine::Log::Error("no Facebook share link configured; nothing shared");
    return;
  }
  sdk::social::Get().ShareLink(link, "", "", "", [](const sdk::social::ShareResult& result) {
    // The SDK's own error text is logged when there is one; the fixed line covers a cancelled
    // share that brings no text.
    if (result.cancelled || !result.error.empty()) {
      engine::Log::Error(result.error.empty() ? "Facebook share cancelled" : result.error);
    }
  });
}

void FacebookHandler_Pelmora::PushScore(const std::string&, int) {}

// ---- app events ----

void FacebookHandler_Pelmora::LogEvent(const std::string& name) {
  auto& social = sdk::social::Get();
  if (social.IsInitialized()) social.LogAppEvent(name, 1.0f, {});
}

void FacebookHandler_Pelmora::LogEvent(const std::string& name, int level) {
  auto& social = sdk::social::Get();
  // The event's name doubles as the parameter's key: name "x" with level 7 is sent as "x", value
  // 1, parameters {x: 7}.
  if (social.IsInitialized()) social.LogAppEvent(name, 1.0f, {{name, level}});
}
