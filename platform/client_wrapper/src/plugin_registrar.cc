#include <flutter/plugin_registrar.h>

#include <utility>

#include "binary_messenger_impl.h"

namespace flutter {

PluginRegistrar::PluginRegistrar(
    FlutterDesktopPluginRegistrarRef core_registrar)
    : registrar_(core_registrar),
      messenger_(std::make_unique<BinaryMessengerImpl>(
          FlutterDesktopPluginRegistrarGetMessenger(core_registrar))) {}

PluginRegistrar::~PluginRegistrar() { ClearPlugins(); }

void PluginRegistrar::AddPlugin(std::unique_ptr<Plugin> plugin) {
  // The set's node is allocated before `plugin` is moved into it, so a
  // failed allocation leaves the plugin to this parameter, which destroys it.
  plugins_.insert(std::move(plugin));
}

void PluginRegistrar::ClearPlugins() { plugins_.clear(); }

}  // namespace flutter
