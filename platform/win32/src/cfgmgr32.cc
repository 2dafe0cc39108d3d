// cfgmgr32.dll as LoadLibraryExW, GetProcAddress and FreeLibrary reach it,
// and its property calls.
#include <cfgmgr32.h>
#include <windows.h>
// After devpropdef.h and before devpkey.h, so that devpkey.h defines its
// keys here.
#include <initguid.h>
// After initguid.h.
#include <devpkey.h>

#include <array>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cfgmgr32_simulation.h"
#include "simulated_text.h"

namespace {

// The number of the library's exports.
constexpr size_t kExportCount = 3;

// What the simulated configuration manager holds and what was asked of it.
struct Simulation {
  // A node's position here plus one is the DEVINST that CM_Locate_DevNodeW gives out, so replacing
  // the list makes numbers given out earlier name other nodes or none.
  std::vector<cfgmgr32_simulation::DeviceNode> nodes;
  // Per export, in the order of kExports.
  std::array<bool, kExportCount> removed_exports{};
  // One count for the whole process; at 0, GetProcAddress and FreeLibrary refuse the module
  // handle.
  int references = 0;
  size_t property_call_count = 0;
};

Simulation& State() {
  static Simulation simulation;
  return simulation;
}

// The library's module handle: an address nothing else has.
HMODULE Module() {
  // Only the address matters; the byte is never read. Each load gives the same handle, so the
  // handle alone can't tell whether the library is still loaded.
  static char module;
  return reinterpret_cast<HMODULE>(&module);
}

// The library's file name.
constexpr char16_t kLibraryName[] = u"cfgmgr32.dll";

// Returns `function` as GetProcAddress returns it; through void (*)(), the
// type that any function pointer may pass for without a warning.
template <typename Function>
FARPROC Exported(Function* function) {
  // The caller must cast the result back to the function's own type before calling it.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

// An export of the library.
struct Export {
  const char* name;
  FARPROC function;
};

// Returns the library's exports.
const Export* Exports() {
  // An entry's index here is also its index in `removed_exports`. Keep kExportCount equal to the
  // number of rows: a larger count would leave rows with a null name, which the strcmp and string
  // comparisons over this table can't take.
  static const Export exports[kExportCount] = {
      {"CM_Get_Device_Interface_PropertyW",
       Exported(&CM_Get_Device_Interface_PropertyW)},
      {"CM_Get_DevNode_PropertyW", Exported(&CM_Get_DevNode_PropertyW)},
      {"CM_Locate_DevNodeW", Exported(&CM_Locate_DevNodeW)},
  };
  return exports;
}

// Returns whether `a` and `b` are the same property key.
bool SameKey(const DEVPROPKEY& a, const DEVPROPKEY& b) {
  // Comparing the GUIDs as raw bytes works because their fields, 4 + 2 + 2 + 8 bytes, fill all 16
  // without padding.
  return a.pid == b.pid && std::memcmp(&a.fmtid, &b.fmtid, sizeof(GUID)) == 0;
}

// Copies the property of `type` at `bytes` of `size` bytes as the property
// calls do.
CONFIGRET CopyProperty(DEVPROPTYPE type, const void* bytes, size_t size,
                       DEVPROPTYPE* property_type, PBYTE property_buffer,
                       PULONG property_buffer_size) {
  *property_type = type;
  // Callers can ask twice: for the string "ab" with its NUL, a null buffer stores 6 and returns
  // CR_BUFFER_SMALL, then a buffer of 6 bytes gets the copy. The type is stored either way, and
  // nothing is copied in part.
  if (property_buffer == nullptr || *property_buffer_size < size) {
    *property_buffer_size = static_cast<ULONG>(size);
    return CR_BUFFER_SMALL;
  }
  std::memcpy(property_buffer, bytes, size);
  *property_buffer_size = static_cast<ULONG>(size);
  return CR_SUCCESS;
}

// Returns the error of a property call's arguments, or nothing when they are
// valid.
std::optional<CONFIGRET> PropertyArgumentError(const DEVPROPKEY* property_key,
                                               DEVPROPTYPE* property_type,
                                               PULONG property_buffer_size,
                                               ULONG flags) {
  // Flags come first, so a call with both bad flags and a null pointer gets CR_INVALID_FLAG. The
  // property buffer isn't checked here, since a null one is a valid question for the size.
  if (flags != 0) {
    return CR_INVALID_FLAG;
  }
  if (property_key == nullptr || property_type == nullptr ||
      property_buffer_size == nullptr) {
    return CR_INVALID_POINTER;
  }
  return std::nullopt;
}

}  // namespace

HMODULE WINAPI LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags) {
  // Flags may be 0 or LOAD_LIBRARY_SEARCH_SYSTEM32; one other bit is enough to fail the call.
  if (file_name == nullptr || file != nullptr ||
      (flags & ~static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32)) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // The only library of the simulated system directory.
  if (!simulated_text::EqualInAnyCase(simulated_text::Terminated(file_name),
                                      kLibraryName)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // Every successful load needs its own FreeLibrary; failed loads return before this and count
  // nothing.
  ++State().references;
  return Module();
}

FARPROC WINAPI GetProcAddress(HMODULE module, const char* proc_name) {
  Simulation& state = State();
  // After two loads and one FreeLibrary the handle still works; after the second FreeLibrary it is
  // refused, although its address is unchanged.
  if (module != Module() || state.references == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const Export* exports = Exports();
  for (size_t index = 0; index < kExportCount; ++index) {
    // The null test must precede strcmp. A null name, an unknown one and a removed export all end
    // in ERROR_PROC_NOT_FOUND.
    if (proc_name != nullptr &&
        std::strcmp(exports[index].name, proc_name) == 0 &&
        !state.removed_exports[index]) {
      return exports[index].function;
    }
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  Simulation& state = State();
  if (module != Module() || state.references == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  --state.references;
  return TRUE;
}

CONFIGRET WINAPI CM_Get_Device_Interface_PropertyW(
    LPCWSTR device_interface, const DEVPROPKEY* property_key,
    DEVPROPTYPE* property_type, PBYTE property_buffer,
    PULONG property_buffer_size, ULONG flags) {
  Simulation& state = State();
  // Counted before the arguments are checked, so rejected calls count too.
  ++state.property_call_count;
  if (const std::optional<CONFIGRET> error = PropertyArgumentError(
          property_key, property_type, property_buffer_size, flags)) {
    return *error;
  }
  if (device_interface == nullptr) {
    return CR_INVALID_POINTER;
  }
  // The first node with a matching interface decides the result, even when a later one has the
  // same path.
  for (const cfgmgr32_simulation::DeviceNode& node : state.nodes) {
    if (simulated_text::EqualInAnyCase(
            node.interface_name,
            simulated_text::Terminated(device_interface))) {
      // Of an interface's properties, only the instance id is simulated.
      if (!SameKey(*property_key, DEVPKEY_Device_InstanceId)) {
        return CR_NO_SUCH_VALUE;
      }
      // With its NUL, which c_str() gives.
      return CopyProperty(DEVPROP_TYPE_STRING, node.instance_id.c_str(),
                          (node.instance_id.size() + 1) * sizeof(char16_t),
                          property_type, property_buffer, property_buffer_size);
    }
  }
  return CR_NO_SUCH_DEVICE_INTERFACE;
}

CONFIGRET WINAPI CM_Locate_DevNodeW(PDEVINST device_instance,
                                    DEVINSTID_W device_id, ULONG flags) {
  Simulation& state = State();
  ++state.property_call_count;
  // Here the pointer is checked before the flags, the reverse of the property calls' order.
  if (device_instance == nullptr) {
    return CR_INVALID_POINTER;
  }
  if (flags != CM_LOCATE_DEVNODE_NORMAL) {
    return CR_INVALID_FLAG;
  }
  // The number stored is the index plus one, so the first node is 1 and 0 never names a node. When
  // no node matches, `*device_instance` is left as it was.
  for (size_t index = 0; index < state.nodes.size(); ++index) {
    if (simulated_text::EqualInAnyCase(state.nodes[index].instance_id,
                                       simulated_text::Terminated(device_id))) {
      *device_instance = static_cast<DEVINST>(index + 1);
      return CR_SUCCESS;
    }
  }
  return CR_NO_SUCH_DEVNODE;
}

CONFIGRET WINAPI CM_Get_DevNode_PropertyW(DEVINST device_instance,
                                          const DEVPROPKEY* property_key,
                                          DEVPROPTYPE* property_type,
                                          PBYTE property_buffer,
                                          PULONG property_buffer_size,
                                          ULONG flags) {
  Simulation& state = State();
  ++state.property_call_count;
  if (const std::optional<CONFIGRET> error = PropertyArgumentError(
          property_key, property_type, property_buffer_size, flags)) {
    return *error;
  }
  // With two nodes, 1 and 2 pass. Refusing 0 first also keeps the subtraction below from wrapping
  // around.
  if (device_instance == 0 || device_instance > state.nodes.size()) {
    return CR_INVALID_DEVNODE;
  }
  const cfgmgr32_simulation::DeviceNode& node =
      state.nodes[device_instance - 1];
  // Null means the key is not one simulated here; a pointer to an empty optional means this node
  // lacks the property. Both give CR_NO_SUCH_VALUE.
  const std::optional<cfgmgr32_simulation::DeviceProperty>* property = nullptr;
  if (SameKey(*property_key, DEVPKEY_Device_FriendlyName)) {
    property = &node.friendly_name;
  } else if (SameKey(*property_key, DEVPKEY_Device_DeviceDesc)) {
    property = &node.description;
  } else if (SameKey(*property_key, DEVPKEY_Device_ContainerId)) {
    property = &node.container_id;
  }
  if (property == nullptr || !*property) {
    return CR_NO_SUCH_VALUE;
  }
  // The stored type and bytes go out unchecked, so a test can give a property an unexpected type
  // or a string without its NUL.
  return CopyProperty((*property)->type, (*property)->bytes.data(),
                      (*property)->bytes.size(), property_type, property_buffer,
                      property_buffer_size);
}

namespace cfgmgr32_simulation {

DeviceProperty StringProperty(const std::u16string& text) {
  DeviceProperty property;
  property.type = DEVPROP_TYPE_STRING;
  // Sized in bytes, not characters: "ab" takes (2 + 1) * 2 = 6, and an empty text still takes 2
  // for its NUL.
  property.bytes.resize((text.size() + 1) * sizeof(char16_t));
  std::memcpy(property.bytes.data(), text.c_str(), property.bytes.size());
  return property;
}

DeviceProperty GuidProperty(const GUID& guid) {
  DeviceProperty property;
  property.type = DEVPROP_TYPE_GUID;
  property.bytes.resize(sizeof(GUID));
  std::memcpy(property.bytes.data(), &guid, sizeof(GUID));
  return property;
}

void SetDeviceNodes(std::vector<DeviceNode> nodes) {
  // Leaves the references, call count and removed exports as they are.
  State().nodes = std::move(nodes);
}

void RemoveExport(const std::string& function) {
  const Export* exports = Exports();
  // A name that matches no export changes nothing. Function pointers already fetched keep working,
  // since only GetProcAddress looks at the mark.
  for (size_t index = 0; index < kExportCount; ++index) {
    if (function == exports[index].name) {
      State().removed_exports[index] = true;
    }
  }
}

int LoadedReferenceCount() { return State().references; }

size_t PropertyCallCount() { return State().property_call_count; }

// Module handles from before are refused until LoadLibraryExW is called again, because the
// reference count returns to 0.
void Reset() { State() = Simulation(); }

}  // namespace cfgmgr32_simulation
