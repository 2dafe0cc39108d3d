#ifndef DEMO_PLUGIN_LIBRARY_H_
#define DEMO_PLUGIN_LIBRARY_H_

#include <flutter_plugin_registrar.h>

#include <filesystem>
#include <memory>
#include <string>

namespace sorvane_demo {

// The signature of the plugin library's exported registration entry.
using RegisterWithRegistrarFunction =
    void (*)(FlutterDesktopPluginRegistrarRef registrar);

// The plugin library, loaded at run time by path as a Flutter application's
// runner loads its plugins, with its registration entry looked up by name.
// The library stays loaded until this object is destroyed, so everything
// the plugin registered must be gone by then.
class PluginLibrary {
 public:
  // Loads the library at `path`, the file of that name when there is one,
  // and looks up its entry. Returns null and sets `error`, with the system's
  // own words, when either fails.
  static std::unique_ptr<PluginLibrary> Load(const std::filesystem::path& path,
                                             std::string* error);

  // Returns the plugin library that the build puts next to the demo's
  // executable.
  static std::filesystem::path DefaultPath();

  // Unloads the library.
  ~PluginLibrary();

  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Returns the path the library was loaded from.
  const std::filesystem::path& path() const { return path_; }

  // Returns the library's SorvanePluginRegisterWithRegistrar.
  RegisterWithRegistrarFunction register_with_registrar() const {
    return register_with_registrar_;
  }

 private:
  // Takes over the library loaded from `path` as `handle`, and its entry.
  PluginLibrary(std::filesystem::path path, void* handle,
                RegisterWithRegistrarFunction register_with_registrar);

  // The path the library was loaded from.
  std::filesystem::path path_;
  // The loaded library: an HMODULE on Windows, dlopen's handle elsewhere.
  void* handle_;
  // The library's SorvanePluginRegisterWithRegistrar.
  RegisterWithRegistrarFunction register_with_registrar_;
};

}  // namespace sorvane_demo

#endif  // DEMO_PLUGIN_LIBRARY_H_
