#include "plugin_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <vector>

namespace sorvane_demo {

namespace {

// The exported name, undecorated, as the application's registrant calls it.
constexpr char kEntryName[] = "SorvanePluginRegisterWithRegistrar";

}  // namespace

#ifdef _WIN32

// static
std::unique_ptr<PluginLibrary> PluginLibrary::Load(
    const std::filesystem::path& path, std::string* error) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (module == nullptr) {
    *error = "LoadLibraryW failed for " + path.string() + " (Windows error " +
             std::to_string(GetLastError()) + ")";
    return nullptr;
  }
  FARPROC entry = GetProcAddress(module, kEntryName);
  if (entry == nullptr) {
    *error = path.string() + " does not export " + kEntryName;
    FreeLibrary(module);
    return nullptr;
  }
  // Through the generic function pointer type, which the compiler accepts
  // as a stop between unrelated function types.
  return std::unique_ptr<PluginLibrary>(
      new PluginLibrary(module, reinterpret_cast<RegisterWithRegistrarFunction>(
                                    reinterpret_cast<void (*)()>(entry))));
}

// static
std::filesystem::path PluginLibrary::DefaultPath() {
  std::vector<wchar_t> executable(MAX_PATH);
  while (GetModuleFileNameW(nullptr, executable.data(),
                            static_cast<DWORD>(executable.size())) ==
         executable.size()) {
    executable.resize(executable.size() * 2);
  }
  return std::filesystem::path(executable.data()).parent_path() /
         SORVANE_PLUGIN_FILE_NAME;
}

PluginLibrary::~PluginLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

#else

// static
std::unique_ptr<PluginLibrary> PluginLibrary::Load(
    const std::filesystem::path& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *error = dlerror();
    return nullptr;
  }
  void* entry = dlsym(handle, kEntryName);
  if (entry == nullptr) {
    *error = path.string() + " does not export " + kEntryName;
    dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(
      handle, reinterpret_cast<RegisterWithRegistrarFunction>(entry)));
}

// static
std::filesystem::path PluginLibrary::DefaultPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() /
         SORVANE_PLUGIN_FILE_NAME;
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

#endif

PluginLibrary::PluginLibrary(
    void* handle, RegisterWithRegistrarFunction register_with_registrar)
    : handle_(handle), register_with_registrar_(register_with_registrar) {}

}  // namespace sorvane_demo
