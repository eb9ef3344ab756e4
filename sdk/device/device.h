// The device services that the engine does not hold: network reachability, the opener of store,
// web and social links, and the device's local clock. Opening a link is a `url` trace line.
#pragma once

#include <atomic>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace sdk::device {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Device {
 public:
  virtual ~Device() = default;
  virtual Reachability GetReachability() = 0;
  virtual void OpenURL(const std::string& url) = 0;
  // The local wall-clock time, as seconds since 1970-01-01 00:00:00 of that clock (no zone).
  virtual int64_t LocalTime() = 0;
};

struct DeviceSettings {
  Reachability reachability = Reachability::ViaLocalAreaNetwork;  // "none", "carrier", "local"
  // The local clock at the start of the run ("YYYY-MM-DD hh:mm:ss"), as seconds since 1970.
  int64_t clock = kDefaultClock;
  static constexpr int64_t kDefaultClock = 1767268800;  // 2026-01-01 12:00:00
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
  // The configured clock advanced by the run's real time since start (whole seconds), so that a
  // run reads the same times every time.
  int64_t LocalTime() override;

 private:
  std::atomic<Reachability> reachability_{Reachability::ViaLocalAreaNetwork};
  std::atomic<int64_t> clock_{DeviceSettings::kDefaultClock};
};

Device& Get();
SimulatedDevice& Simulated();
void Install(Device* impl);  // nullptr: back to the simulated one

}  // namespace sdk::device
