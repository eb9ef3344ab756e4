// A world for the sign-in tests: the services hub (its start-up already run, then set online),
// the main-thread queue and the native bridge on one object, and a record of the outcomes that
// the social network handler and the sign-in handler send out through their static events.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "services/bridge/pelmora_lib_handler.h"
#include "services/hub/main_thread.h"
#include "services/hub/plugin_manager.h"
#include "services/signin/facebook_handler.h"
#include "services/signin/login_handler.h"
#include "tests/services/services_fixture.h"

class SignInTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    services = engine::GameObject::Create("PluginManager");
    hub = services->AddComponent<PluginManager>();
    services->AddComponent<MainThread>();
    services->AddComponent<PelmoraLibHandler_Pelmora>();
    Frames(1);  // the hub starts (offline: no probe in the scene) and hands over to nothing
    hub->isInternetAvailable = true;
    capture->ClearEvents();
    capture->ClearLogs();
    Record();
  }
  void TearDown() override {
    for (auto& undo : unsubscribe_) undo();
    ServicesTest::TearDown();
  }

  // The handler of the social network, on the hub's object.
  FacebookHandler_Pelmora* Social() {
    if (!social_) social_ = services->AddComponent<FacebookHandler_Pelmora>();
    return social_;
  }

  // The stand-in's social calls and answers by op ("login", "graph", ...), with their path for
  // graph calls ("graph /me/picture?...").
  std::vector<std::string> SocialOps() const {
    std::vector<std::string> out;
    for (const auto& f : Events("social")) {
      std::string op = f.value("op", "");
      if (f.contains("path")) op += " " + f["path"].get<std::string>();
      out.push_back(op);
    }
    return out;
  }
  std::vector<std::string> Toasts() const {
    std::vector<std::string> out;
    for (const auto& f : Events("toast")) out.push_back(f.value("text", ""));
    return out;
  }

  // What the static events sent, in order: "FB authenticated 1", "FB name Ann", "picture",
  // "authenticated", ...; `threads` says whether each ran on the test's (main) thread.
  std::vector<std::string> outcomes;
  std::vector<bool> onMainThread;
  std::vector<engine::Sprite*> pictures;

  engine::GameObject* services = nullptr;
  PluginManager* hub = nullptr;

 private:
  template <class E, class F>
  void Watch(E& event, F handler) {
    int token = event.Subscribe(handler);
    unsubscribe_.push_back([&event, token] { event.Unsubscribe(token); });
  }
  void Note(const std::string& what) {
    outcomes.push_back(what);
    onMainThread.push_back(std::this_thread::get_id() == main_);
  }
  void Record() {
    using FB = FacebookHandler_Pelmora;
    Watch(FB::FacebookAuthenticated, [this](LoginHandler::LoginType t) {
      Note("FB authenticated " + std::to_string(static_cast<int>(t)));
    });
    Watch(FB::FacebookAuthenticateFailed, [this] { Note("FB failed"); });
    Watch(FB::FacebookShare, [this] { Note("FB share"); });
    Watch(FB::FacebookLoadName, [this](std::string name) { Note("FB name " + name); });
    Watch(FB::FacebookLoadPicture, [this](engine::Sprite* s) {
      Note("FB picture");
      pictures.push_back(s);
    });
    Watch(LoginHandler::Authenticated, [this] { Note("authenticated"); });
    Watch(LoginHandler::AuthenticateFailed, [this] { Note("failed"); });
    Watch(LoginHandler::Share, [this] { Note("share"); });
    Watch(LoginHandler::LoadName, [this](std::string name) { Note("name " + name); });
    Watch(LoginHandler::LoadPicture, [this](engine::Sprite* s) {
      Note(s ? "picture" : "no picture");
    });
  }

  std::thread::id main_ = std::this_thread::get_id();
  std::vector<std::function<void()>> unsubscribe_;
  FacebookHandler_Pelmora* social_ = nullptr;
};
