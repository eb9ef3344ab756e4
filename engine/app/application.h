// The app's identity and its folders: one settings record that the runner (and tests) set,
// read by everything that needs the persistent data folder, the packaged data, the package id,
// the version text, the product name, the system language or the network reachability.
#pragma once

#include <string>

#include "engine/core/reflect.h"

namespace engine {

enum class NetworkReachability {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

struct AppSettings {
  // Folder for saves and preferences (no trailing separator). Empty: a fresh temporary folder
  // is made at first use.
  std::string persistentDataPath;
  // The packaged data folder: scenes/, prefabs/, assets/, resources/. Empty: the installed one.
  std::string dataPath;
  std::string identifier = "com.pelmora.ballgame";
  std::string version = "1.0";
  std::string productName = "Ball Game";
  std::string systemLanguage = "English";
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

  void Reflect(Reflector& r);
};

namespace Application {
// Replaces the whole record (the runner at start, tests).
void Configure(const AppSettings& settings);
AppSettings Settings();

std::string persistentDataPath();
std::string dataPath();
std::string identifier();
std::string version();
std::string productName();
std::string systemLanguage();
NetworkReachability internetReachability();
void SetInternetReachability(NetworkReachability r);

// Asks the runtime to end the run after the current frame.
void Quit();
}  // namespace Application

}  // namespace engine

ENGINE_ENUM_NAMES(engine::NetworkReachability, "NotReachable", "ReachableViaCarrierDataNetwork",
                  "ReachableViaLocalAreaNetwork")
