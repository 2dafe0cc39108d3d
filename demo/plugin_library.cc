#include "plugin_library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <system_error>
#include <utility>
#include <vector>

namespace sorvane_demo {

namespace {

// The exported name, undecorated, as the application's registrant calls it.
constexpr char kEntryName[] = "SorvanePluginRegisterWithRegistrar";

// Returns the path to load for `path`: the file itself when one is there,
// as the loaders would look a bare name up in their search path instead.
std::filesystem::path FileToLoad(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    return path;
  }
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute;
}

}  // namespace

#ifdef _WIN32

namespace {

// Returns the system's text for `error`, with `path` for its insert, or an
// empty string.
std::string SystemMessage(DWORD error, const std::filesystem::path& path) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
          FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text, length);
  LocalFree(text);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' ||
          message.back() == L' ')) {
    message.pop_back();
  }
  const size_t insert = message.find(L"%1");
  if (insert != std::wstring::npos) {
    message.replace(insert, 2, path.wstring());
  }
  return std::filesystem::path(message).string();
}

}  // namespace

// static
std::unique_ptr<PluginLibrary> PluginLibrary::Load(
    const std::filesystem::path& path, std::string* error) {
  const std::filesystem::path file = FileToLoad(path);
  HMODULE module = LoadLibraryW(file.c_str());
  if (module == nullptr) {
    const DWORD code = GetLastError();
    *error = "cannot load " + file.string() + ": " + SystemMessage(code, file) +
             " (LoadLibraryW, Windows error " + std::to_string(code) + ")";
    return nullptr;
  }
  FARPROC entry = GetProcAddress(module, kEntryName);
  if (entry == nullptr) {
    *error = file.string() + " does not export " + kEntryName;
    FreeLibrary(module);
    return nullptr;
  }
  // Through the generic function pointer type, which the compiler accepts
  // as a stop between unrelated function types.
  return std::unique_ptr<PluginLibrary>(
      new PluginLibrary(file, module,
                        reinterpret_cast<RegisterWithRegistrarFunction>(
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
  const std::filesystem::path file = FileToLoad(path);
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // dlerror names the file it tried.
    *error = std::string("cannot load the plugin library: ") + dlerror();
    return nullptr;
  }
  void* entry = dlsym(handle, kEntryName);
  if (entry == nullptr) {
    *error = file.string() + " does not export " + kEntryName;
    dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(
      file, handle, reinterpret_cast<RegisterWithRegistrarFunction>(entry)));
}

// static
std::filesystem::path PluginLibrary::DefaultPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path() /
         SORVANE_PLUGIN_FILE_NAME;
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

#endif

PluginLibrary::PluginLibrary(
    std::filesystem::path path, void* handle,
    RegisterWithRegistrarFunction register_with_registrar)
    : path_(std::move(path)),
      handle_(handle),
      register_with_registrar_(register_with_registrar) {}

}  // namespace sorvane_demo
