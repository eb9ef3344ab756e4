// The device services that the engine does not hold: network reachability and the opener of
// store, web and social links. Opening a link is a `url` trace line.
#pragma once

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>

namespace sdk::device {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Device {
 public:
  virtual ~Device() = default;
  virtual Reachability GetReachability() = 0;
  virtual void OpenURL(const std::string& url) = 0;
};

struct DeviceSettings {
  Reachability reachability = Reachability::ViaLocalAreaNetwork;  // "none", "carrier", "local"
  static DeviceSettings FromJson(const nlohmann::json& j, const std::string& path = "sdk.device");
};

class SimulatedDevice final : public Device {
 public:
  void Configure(const DeviceSettings& s);
  void Configure(const nlohmann::json& j) { Configure(DeviceSettings::FromJson(j)); }
  // {"reachability": "none"} changes the network at once.
  bool Fire(const nlohmann::json& event);
  void Reset() { Configure(DeviceSettings{}); }
  Reachability GetReachability() override;
  void OpenURL(const std::string& url) override;

 private:
  std::atomic<Reachability> reachability_{Reachability::ViaLocalAreaNetwork};
};

Device& Get();
SimulatedDevice& Simulated();
void Install(Device* impl);  // nullptr: back to the simulated one

}  // namespace sdk::device
