#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_H_

// The C++ side of an engine's plugin registrar: it owns the plugins added to
// it and the messenger they talk through. The manager owns one such wrapper
// per C registrar, from the first lookup until the engine destroys the
// registrar. Everything here runs on the platform thread.

#include <flutter_plugin_registrar.h>

#include <map>
#include <memory>
#include <set>

#include "binary_messenger.h"

namespace flutter {

// A plugin; its registrar owns it.
class Plugin {
 public:
  // Destroys the plugin.
  virtual ~Plugin() = default;
};

// Wraps a C registrar: its messenger and the plugins registered with it.
class PluginRegistrar {
 public:
  // Wraps `core_registrar`, which outlives the wrapper.
  explicit PluginRegistrar(FlutterDesktopPluginRegistrarRef core_registrar);
  // Destroys the plugins, then the messenger.
  virtual ~PluginRegistrar();

  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  // Returns the messenger of the registrar's engine.
  BinaryMessenger* messenger() { return messenger_.get(); }

  // Takes ownership of `plugin` until the registrar is destroyed. When it
  // throws, the plugin is destroyed and nothing is kept.
  void AddPlugin(std::unique_ptr<Plugin> plugin);

 protected:
  // Returns the wrapped C registrar.
  FlutterDesktopPluginRegistrarRef registrar() const { return registrar_; }

  // Destroys the plugins; a derived registrar calls it first in its
  // destructor, so that plugins go before what they use.
  void ClearPlugins();

 private:
  FlutterDesktopPluginRegistrarRef registrar_;
  std::unique_ptr<BinaryMessenger> messenger_;
  std::set<std::unique_ptr<Plugin>> plugins_;
};

// Keeps one registrar wrapper per C registrar. There is one manager per
// library that holds the client wrapper, that is, per plugin.
class PluginRegistrarManager {
 public:
  // Returns the manager.
  static PluginRegistrarManager* GetInstance();

  PluginRegistrarManager(const PluginRegistrarManager&) = delete;
  PluginRegistrarManager& operator=(const PluginRegistrarManager&) = delete;

  // Returns the wrapper of `registrar_ref`, creating it as a T on first use.
  // T is the same on every call for one registrar. When it throws, no
  // wrapper is kept.
  template <class T>
  T* GetRegistrar(FlutterDesktopPluginRegistrarRef registrar_ref) {
    FlutterDesktopPluginRegistrarSetDestructionHandler(registrar_ref,
                                                       &OnRegistrarDestroyed);
    auto existing = registrars_.find(registrar_ref);
    if (existing != registrars_.end()) {
      return static_cast<T*>(existing->second.get());
    }
    auto wrapper = std::make_unique<T>(registrar_ref);
    T* wrapper_pointer = wrapper.get();
    registrars_.emplace(registrar_ref, std::move(wrapper));
    return wrapper_pointer;
  }

  // Destroys every wrapper.
  void Reset();

 private:
  PluginRegistrarManager() = default;

  // Called by the engine when it destroys `registrar`.
  static void OnRegistrarDestroyed(FlutterDesktopPluginRegistrarRef registrar);

  std::map<FlutterDesktopPluginRegistrarRef, std::unique_ptr<PluginRegistrar>>
      registrars_;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_PLUGIN_REGISTRAR_H_
