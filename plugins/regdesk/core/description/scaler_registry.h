// The descriptions loaded so far, by scaler name. The register tool keeps one registry for the
// whole plug-in (builtin_descriptions.h); the command line and tests keep their own.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/embedded_resource.h"
#include "platform/core/user_prompt.h"
#include "plugins/regdesk/core/description/scaler_info.h"

namespace vorlik::regdesk {

class ScalerRegistry {
 public:
  // `resources` holds the built-in texts and 32-bit tables under the numbers of
  // builtin_scalers.inc.
  explicit ScalerRegistry(std::span<const platform::EmbeddedResource> resources)
      : resources_(resources) {}

  // Loads the built-in description of `scalerId`. "Load data fail!" when the ID has none or its
  // data is missing, empty or damaged; a second description under a name already held is
  // reported and dropped. The registry changes only on success.
  bool LoadById(int32_t scalerId, platform::UserPrompt& prompt);
  const ScalerInfo* Find(std::string_view scalerName) const;
  void Clear() { scalers_.clear(); }

  // The built-in description of `scalerId` without storing it; reports "Load data fail!" as
  // LoadById does. No value also when its ScalerID reads 0.
  std::optional<ScalerInfo> ReadBuiltIn(int32_t scalerId, platform::UserPrompt& prompt) const;
  // Stores a parsed description under its name, unless one is already there (which is reported).
  bool Insert(ScalerInfo info, platform::UserPrompt& prompt);

 private:

  std::span<const platform::EmbeddedResource> resources_;
  std::map<std::string, ScalerInfo, std::less<>> scalers_;
};

}  // namespace vorlik::regdesk
