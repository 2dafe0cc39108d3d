#include <flutter/plugin_registrar_windows.h>
#include <sorvane/sorvane_plugin.h>

#include "sorvane_plugin.h"

void SorvanePluginRegisterWithRegistrar(
    FlutterDesktopPluginRegistrarRef registrar) {
  try {
    sorvane::SorvanePlugin::RegisterWithRegistrar(
        flutter::PluginRegistrarManager::GetInstance()
            ->GetRegistrar<flutter::PluginRegistrarWindows>(registrar));
  } catch (...) {
    // Nothing may leave an extern "C" function, which MSVC's /EHsc assumes
    // never throws; the host expects no result and carries on without the
    // plugin.
  }
}
