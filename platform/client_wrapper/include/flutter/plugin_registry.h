#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRY_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRY_H_

// What an application hands its generated plugin registrant: the source of
// each plugin's registrar. The application's engine is one.

#include <flutter_plugin_registrar.h>

#include <string>

namespace flutter {

// Gives plugins their registrars.
class PluginRegistry {
 public:
  PluginRegistry() = default;
  // Destroys the registry.
  virtual ~PluginRegistry() = default;

  PluginRegistry(const PluginRegistry&) = delete;
  PluginRegistry& operator=(const PluginRegistry&) = delete;

  // Returns the registrar for the plugin named `plugin_name`, a name unique
  // across the application.
  virtual FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(
      const std::string& plugin_name) = 0;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRY_H_
