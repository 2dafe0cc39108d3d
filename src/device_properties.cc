#include "device_properties.h"

// After devpropdef.h, which cfgmgr32.h includes, and before devpkey.h, so
// that devpkey.h defines the keys here.
#include <initguid.h>
// After initguid.h.
#include <devpkey.h>

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "guid_text.h"
#include "utf8_from_utf16.h"

namespace sorvane {

namespace {

// The bytes of the first buffer for a property: more than a description or an
// instance id takes, so that a second call is rare.
constexpr size_t kFirstPropertyCapacity = 512;

// cfgmgr32's file name, for LoadLibraryExW.
constexpr WCHAR kLibraryName[] = {'c', 'f', 'g', 'm', 'g', 'r', '3',
                                  '2', '.', 'd', 'l', 'l', 0};

// Returns the function `name` of `library` as a `Function`, or null.
template <typename Function>
Function FindFunction(HMODULE library, const char* name) {
  // Through void (*)(), the type that any function pointer may pass for.
  return reinterpret_cast<Function>(
      reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Returns the bytes of a property of `type` that `read` copies into the
// buffer it is given, asking again with the size it says it needs; nothing
// when it fails or gives another type. The first buffer is on the stack, so
// that a property that is not there costs no allocation.
template <typename Read>
std::optional<std::vector<BYTE>> ReadProperty(DEVPROPTYPE type, Read read) {
  std::array<BYTE, kFirstPropertyCapacity> first;
  DEVPROPTYPE given = 0;
  auto size = static_cast<ULONG>(first.size());
  CONFIGRET result = read(&given, first.data(), &size);
  if (result == CR_SUCCESS && given == type && size <= first.size()) {
    return std::vector<BYTE>(first.begin(), first.begin() + size);
  }
  if (result != CR_BUFFER_SMALL || size <= first.size()) {
    return std::nullopt;
  }
  std::vector<BYTE> buffer(size);
  result = read(&given, buffer.data(), &size);
  if (result != CR_SUCCESS || given != type || size > buffer.size()) {
    return std::nullopt;
  }
  buffer.resize(size);
  return buffer;
}

// Returns the UTF-16 string that `bytes` hold, up to its first NUL; nothing
// when empty.
std::optional<std::basic_string<WCHAR>> StringIn(
    const std::optional<std::vector<BYTE>>& bytes) {
  if (!bytes) {
    return std::nullopt;
  }
  std::basic_string<WCHAR> text(bytes->size() / sizeof(WCHAR), WCHAR{0});
  std::memcpy(text.data(), bytes->data(), text.size() * sizeof(WCHAR));
  const size_t end = text.find(WCHAR{0});
  if (end != std::basic_string<WCHAR>::npos) {
    text.resize(end);
  }
  if (text.empty()) {
    return std::nullopt;
  }
  return text;
}

}  // namespace

DevicePropertyReader::~DevicePropertyReader() {
  if (library_ != nullptr) {
    FreeLibrary(library_);
  }
}

bool DevicePropertyReader::Load() {
  if (load_tried_) {
    return library_ != nullptr;
  }
  load_tried_ = true;
  library_ =
      LoadLibraryExW(kLibraryName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library_ == nullptr) {
    return false;
  }
  interface_property_ = FindFunction<InterfacePropertyCall>(
      library_, "CM_Get_Device_Interface_PropertyW");
  locate_ = FindFunction<LocateCall>(library_, "CM_Locate_DevNodeW");
  node_property_ =
      FindFunction<NodePropertyCall>(library_, "CM_Get_DevNode_PropertyW");
  if (interface_property_ == nullptr || locate_ == nullptr ||
      node_property_ == nullptr) {
    FreeLibrary(library_);
    library_ = nullptr;
    return false;
  }
  return true;
}

DeviceProperties DevicePropertyReader::Read(const WCHAR* name) {
  if (!Load()) {
    return {};
  }
  std::optional<std::basic_string<WCHAR>> instance_id = StringIn(ReadProperty(
      DEVPROP_TYPE_STRING, [&](DEVPROPTYPE* type, BYTE* buffer, ULONG* size) {
        return interface_property_(name, &DEVPKEY_Device_InstanceId, type,
                                   buffer, size, 0);
      }));
  DEVINST node = 0;
  if (!instance_id || locate_(&node, instance_id->data(),
                              CM_LOCATE_DEVNODE_NORMAL) != CR_SUCCESS) {
    return {};
  }
  // Reads the property `key` of the node, of `type`.
  const auto node_property = [this, node](const DEVPROPKEY& key,
                                          DEVPROPTYPE type) {
    return ReadProperty(
        type, [&](DEVPROPTYPE* given, BYTE* buffer, ULONG* size) {
          return node_property_(node, &key, given, buffer, size, 0);
        });
  };
  DeviceProperties properties;
  std::optional<std::basic_string<WCHAR>> description =
      StringIn(node_property(DEVPKEY_Device_FriendlyName, DEVPROP_TYPE_STRING));
  if (!description) {
    description =
        StringIn(node_property(DEVPKEY_Device_DeviceDesc, DEVPROP_TYPE_STRING));
  }
  if (description) {
    properties.description = Utf8FromUtf16(*description);
  }
  const std::optional<std::vector<BYTE>> container =
      node_property(DEVPKEY_Device_ContainerId, DEVPROP_TYPE_GUID);
  if (container && container->size() == sizeof(GUID)) {
    GUID guid;
    std::memcpy(&guid, container->data(), sizeof(guid));
    properties.container_id = GuidText(guid);
  }
  return properties;
}

}  // namespace sorvane
