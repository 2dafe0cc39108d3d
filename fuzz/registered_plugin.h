#ifndef FUZZ_REGISTERED_PLUGIN_H_
#define FUZZ_REGISTERED_PLUGIN_H_

#include <engine_host.h>
#include <sorvane/sorvane_plugin.h>

namespace sorvane_fuzz {

// An engine whose one registrar has the plugin registered through its
// exported entry, as a Flutter application registers it. A target keeps one
// for all its inputs.
struct RegisteredPlugin {
  // Creates the engine and its registrar, and registers the plugin.
  RegisteredPlugin() : registrar(host.CreateRegistrar()) {
    SorvanePluginRegisterWithRegistrar(registrar);
  }

  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef registrar;
};

}  // namespace sorvane_fuzz

#endif  // FUZZ_REGISTERED_PLUGIN_H_
