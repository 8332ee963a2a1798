/*
 * Loads built-in descriptions from the embedded resources and keeps them by scaler name.
 * ReadBuiltIn finds the ID's text and optional 32-bit table and parses both, and Insert stores the
 * result unless the name is already taken. LoadById chains the two, so a failed read or a
 * duplicate name leaves the map unchanged.
 */
#include "plugins/regdesk/core/description/scaler_registry.h"

#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "plugins/regdesk/core/description/scaler_description.h"

namespace vorlik::regdesk {

std::optional<ScalerInfo> ScalerRegistry::ReadBuiltIn(int32_t scalerId,
                                                      platform::UserPrompt& prompt) const {
  const BuiltInScaler* builtIn = FindBuiltInScaler(scalerId);
  std::optional<std::span<const uint8_t>> text, table32;
  // An unknown ID leaves text without a value, which leads to the load failure message below.
  if (builtIn) {
    text =
        platform::FindEmbeddedResource(resources_, kDescriptionResourceType, builtIn->textResource);
    if (builtIn->table32Resource != 0)
      table32 = platform::FindEmbeddedResource(resources_, kTable32ResourceType,
                                               builtIn->table32Resource);
  }
  // An ID that lists a 32-bit table needs it; its description is refused when the table is absent.
  const bool tableMissing = builtIn && builtIn->table32Resource != 0 && !table32;
  if (!text || text->empty() || tableMissing) {
    prompt.Message(kMessageLoadDataFail);
    return std::nullopt;
  }
  const std::string_view chars(reinterpret_cast<const char*>(text->data()), text->size());
  std::optional<ScalerInfo> info = ParseScalerDescription(chars, prompt);
  // ParseScalerDescription refuses a ScalerID of 0 without a message, and none is added here.
  if (!info) return std::nullopt;
  // A built-in table that does not read is as unusable as a missing one.
  if (table32 && !ReadPage32Table(*table32, *info)) {
    prompt.Message(kMessageLoadDataFail);
    return std::nullopt;
  }
  return info;
}

bool ScalerRegistry::LoadById(int32_t scalerId, platform::UserPrompt& prompt) {
  std::optional<ScalerInfo> info = ReadBuiltIn(scalerId, prompt);
  return info && Insert(std::move(*info), prompt);
}

bool ScalerRegistry::Insert(ScalerInfo info, platform::UserPrompt& prompt) {
  if (scalers_.contains(info.scalerName)) {
    prompt.Message(kMessageSameScalerName);
    return false;
  }
  // The name is copied first because info is moved into the map in the same call, and a key taken
  // from the moved object could be left empty.
  std::string name = info.scalerName;
  scalers_.emplace(std::move(name), std::move(info));
  return true;
}

const ScalerInfo* ScalerRegistry::Find(std::string_view scalerName) const {
  const auto it = scalers_.find(scalerName);
  // The pointer stays valid until Clear or the registry's end, since map elements do not move when
  // others are inserted.
  return it == scalers_.end() ? nullptr : &it->second;
}

}  // namespace vorlik::regdesk
