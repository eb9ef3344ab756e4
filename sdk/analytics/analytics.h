// The analytics SDK (design and progression events) and the install-attribution SDK (named
// events with text parameters). Both only report: every call is an `analytics` trace line.
// Keys are given by the caller from its settings and never traced or logged.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace sdk::analytics {

enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void Initialize(const std::string& gameKey, const std::string& secretKey) = 0;
  virtual void DesignEvent(const std::string& name, std::optional<float> value = std::nullopt) = 0;
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression01) = 0;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void Init(const std::string& devKey, const std::string& appId) = 0;
  virtual void Start() = 0;
  virtual void LogEvent(const std::string& name,
                        const std::map<std::string, std::string>& parameters) = 0;
};

// The simulated implementations: they trace each call and keep nothing else.
class SimulatedAnalytics final : public Analytics {
 public:
  void Initialize(const std::string& gameKey, const std::string& secretKey) override;
  void DesignEvent(const std::string& name, std::optional<float> value) override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression01) override;
};

class SimulatedAttribution final : public Attribution {
 public:
  void Init(const std::string& devKey, const std::string& appId) override;
  void Start() override;
  void LogEvent(const std::string& name,
                const std::map<std::string, std::string>& parameters) override;
};

Analytics& Get();
Attribution& GetAttribution();
void Install(Analytics* impl);  // nullptr: back to the simulated one
void InstallAttribution(Attribution* impl);

}  // namespace sdk::analytics
