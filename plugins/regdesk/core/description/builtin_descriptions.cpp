#include "plugins/regdesk/core/description/builtin_descriptions.h"

#include "plugins/regdesk/core/description/scaler_registry.h"

namespace vorlik::regdesk {

namespace {

// One registry for the whole plug-in; only the user-interface thread touches it.
ScalerRegistry& PluginRegistry() {
  static ScalerRegistry registry(BuiltInResources());
  return registry;
}

}  // namespace

bool LoadScalerById(int32_t scalerId, platform::UserPrompt& prompt) {
  return PluginRegistry().LoadById(scalerId, prompt);
}

const ScalerInfo* FindScaler(std::string_view scalerName) {
  return PluginRegistry().Find(scalerName);
}

void ClearScalers() {
  PluginRegistry().Clear();
}

}  // namespace vorlik::regdesk
