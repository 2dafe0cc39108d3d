#ifndef PLATFORM_WIN32_SIMULATION_CFGMGR32_SIMULATION_H_
#define PLATFORM_WIN32_SIMULATION_CFGMGR32_SIMULATION_H_

// The control side of the simulated configuration manager, cfgmgr32.dll,
// which a program reaches through LoadLibraryExW and GetProcAddress, for
// tests off Windows: its device nodes and their properties, and which of its
// functions it exports. The state is the process's, as Windows' is. The
// calls allocate nothing.

#include <cfgmgr32.h>
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cfgmgr32_simulation {

// A property's value as the configuration manager stores it.
struct DeviceProperty {
  DEVPROPTYPE type = 0;
  std::vector<uint8_t> bytes;
};

// Returns `text` as a DEVPROP_TYPE_STRING property, with its NUL.
DeviceProperty StringProperty(const std::u16string& text);

// Returns `guid` as a DEVPROP_TYPE_GUID property.
DeviceProperty GuidProperty(const GUID& guid);

// A device node with one device interface.
struct DeviceNode {
  // Its device instance id, compared in any case.
  std::u16string instance_id;
  // The path of its interface, compared in any case.
  std::u16string interface_name;
  // Its DEVPKEY_Device_FriendlyName, DEVPKEY_Device_DeviceDesc and
  // DEVPKEY_Device_ContainerId; none where it has no such property.
  std::optional<DeviceProperty> friendly_name;
  std::optional<DeviceProperty> description;
  std::optional<DeviceProperty> container_id;
};

// Makes `nodes` the machine's device nodes, in place of those before.
void SetDeviceNodes(std::vector<DeviceNode> nodes);

// Makes GetProcAddress find no export `function` of cfgmgr32.dll, as Wine 8
// has no CM_Get_Device_Interface_PropertyW.
void RemoveExport(const std::string& function);

// Returns the number of LoadLibraryExW calls that loaded cfgmgr32.dll minus
// the FreeLibrary calls that released it, since the last Reset().
int LoadedReferenceCount();

// Returns the number of calls of the configuration manager's functions since
// the last Reset().
size_t PropertyCallCount();

// Forgets the nodes, the calls and the references, and restores every
// export.
void Reset();

}  // namespace cfgmgr32_simulation

#endif  // PLATFORM_WIN32_SIMULATION_CFGMGR32_SIMULATION_H_
