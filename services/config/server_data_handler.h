// The holder of the configuration: `BaseData` (fetched at start-up from the remote address, else
// read from the configuration file packaged with the app, then the fixed values written over it)
// and `CommonData` (the start scene's value). Readers reach both through `Instance`, after
// testing that it exists.
#pragma once

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "services/config/base_data.h"

class ServerDataHandler : public engine::Behaviour {
 public:
  static inline engine::Ref<ServerDataHandler> Instance;  // set at creation

  ::CommonData CommonData;  // scene value
  ::BaseData BaseData;      // scene value until the load replaces it
  bool isInitilized = false;  // the load has applied its fixed values
  std::string CommomDataFileName;  // scene value; not read
  // Base name (no extension) of the packaged configuration file.
  std::string BaseDataFileName;
  // The share link written over every loaded configuration's `Share.FacebookShare`.
  std::string FacebookShareLink;

  // The load routine, run on the hub's persistent object: the remote configuration (a body that
  // does not arrive within the probe's time-out, or does not parse, counts as a network error),
  // else the packaged file, then the fixed values; ends with the hub's `OnServerDataLoaded`.
  engine::Routine LoadServerData();

  // A configuration body as a record (validated); nullopt, with an error line naming `source`,
  // when it does not parse as one.
  static std::optional<::BaseData> ParseBaseData(const std::string& text,
                                                 const std::string& source);

  // "jar:file://" + the app's data path + "!/assets/" + BaseDataFileName + ".txt"
  std::string PackagedFileAddress() const;
  // The fixed values written over the held record whatever its source.
  void ApplyFixedValues();

  void Reflect(engine::Reflector& r) override;
  void Awake() override;
};
