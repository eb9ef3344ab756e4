// The SDK stand-ins as a whole, for the runner and tests: settings from the scenario's `sdk`
// object, events from its `sdk` steps, and a reset to the defaults (sdk/README.md).
#pragma once

#include <nlohmann/json.hpp>

#include "sdk/common/settings.h"

namespace sdk {

// Applies the scenario's `sdk` object, e.g. {"ads": {"fill": false}}: each kind named gets its
// settings read over the defaults; kinds not named keep theirs. Throws SettingsError (naming the key) for a value that cannot
// be read; nothing is applied then.
void Configure(const nlohmann::json& settings);

// Fires a step's event, e.g. {"ads": {"event": "rewarded_closed"}}. False, with an error line,
// when the event cannot be read.
bool Fire(const nlohmann::json& event);

// Every stand-in back to its defaults, no listener, no pending answer.
void Reset();

}  // namespace sdk
