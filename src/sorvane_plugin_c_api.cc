#include <flutter/plugin_registrar_windows.h>
#include <sorvane/sorvane_plugin.h>

#include <new>

#include "sorvane_plugin.h"

void SorvanePluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  try {
    sorvane::SorvanePlugin::RegisterWithRegistrar(
        flutter::PluginRegistrarManager::GetInstance()
            ->GetRegistrar<flutter::PluginRegistrarWindows>(registrar));
  } catch (const std::bad_alloc&) {
    // The host expects no result; it carries on without the plugin.
  }
}
