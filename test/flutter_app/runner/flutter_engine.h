#ifndef TEST_FLUTTER_APP_RUNNER_FLUTTER_ENGINE_H_
#define TEST_FLUTTER_APP_RUNNER_FLUTTER_ENGINE_H_

#include <flutter/plugin_registry.h>
#include <flutter_windows.h>

#include <string>

// The part of an application's flutter::FlutterEngine that its plugins see:
// the registry the generated registrant registers them with. It borrows the
// engine, which outlives it.
class FlutterEngine : public flutter::PluginRegistry {
 public:
  // Serves the plugins of `engine`.
  explicit FlutterEngine(FlutterDesktopEngineRef engine) : engine_(engine) {}

  // Returns the engine's registrar for the plugin `plugin_name`.
  FlutterDesktopPluginRegistrarRef GetRegistrarForPlugin(
      const std::string& plugin_name) override {
    return FlutterDesktopEngineGetPluginRegistrar(engine_, plugin_name.c_str());
  }

 private:
  FlutterDesktopEngineRef engine_;
};

#endif  // TEST_FLUTTER_APP_RUNNER_FLUTTER_ENGINE_H_
