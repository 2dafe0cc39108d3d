#include <flutter/plugin_registrar.h>

#include <utility>

namespace flutter {

// static
PluginRegistrarManager* PluginRegistrarManager::GetInstance() {
  static PluginRegistrarManager manager;
  return &manager;
}

void PluginRegistrarManager::Reset() {
  // Taken out first, so that destroying a wrapper never meets the map
  // half-cleared.
  decltype(registrars_) registrars;
  registrars.swap(registrars_);
}

// static
void PluginRegistrarManager::OnRegistrarDestroyed(
    FlutterDesktopPluginRegistrarRef registrar) {
  // Taken out before the wrapper is destroyed, for the same reason.
  GetInstance()->registrars_.extract(registrar);
}

}  // namespace flutter
