//
//  Generated file. Do not edit.
//

// clang-format off

#include "generated_plugin_registrant.h"

#include <sorvane/sorvane_plugin.h>

void RegisterPlugins(flutter::PluginRegistry* registry) {
  SorvanePluginRegisterWithRegistrar(
      registry->GetRegistrarForPlugin("SorvanePlugin"));
}
