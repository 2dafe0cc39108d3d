#ifndef SRC_DEVICE_PROPERTIES_H_
#define SRC_DEVICE_PROPERTIES_H_

#include <windows.h>
// After windows.h, whose types it uses.
#include <cfgmgr32.h>

#include <optional>
#include <string>

namespace sorvane {

// What the configuration manager says of a device.
struct DeviceProperties {
  // Its friendly name, else its device description.
  std::optional<std::string> description;
  // The id of the physical device it belongs to, as GuidText writes it.
  std::optional<std::string> container_id;
};

// Reads device properties through cfgmgr32, whose functions it finds when
// first asked: Wine 8 lacks one of them, which a static import would take
// down with the process. Not copyable.
class DevicePropertyReader {
 public:
  // Loads nothing yet.
  DevicePropertyReader() = default;
  // Releases cfgmgr32 when it loaded it.
  ~DevicePropertyReader();

  DevicePropertyReader(const DevicePropertyReader&) = delete;
  DevicePropertyReader& operator=(const DevicePropertyReader&) = delete;

  // Returns the properties of the device node of the device interface
  // `name`, which ends with a NUL; each is nothing where a function is missing,
  // a call fails or the value is of another type. Throws std::bad_alloc when
  // out of memory.
  DeviceProperties Read(const WCHAR* name);

 private:
  // CM_Get_Device_Interface_PropertyW.
  using InterfacePropertyCall = CONFIGRET(WINAPI*)(LPCWSTR, const DEVPROPKEY*,
                                                   DEVPROPTYPE*, PBYTE, PULONG,
                                                   ULONG);
  // CM_Locate_DevNodeW.
  using LocateCall = CONFIGRET(WINAPI*)(PDEVINST, DEVINSTID_W, ULONG);
  // CM_Get_DevNode_PropertyW.
  using NodePropertyCall = CONFIGRET(WINAPI*)(DEVINST, const DEVPROPKEY*,
                                              DEVPROPTYPE*, PBYTE, PULONG,
                                              ULONG);

  // Loads cfgmgr32 and finds its functions on the first call. Returns
  // whether all of them are there; when one is missing, cfgmgr32 is released
  // and never loaded again.
  bool Load();

  // Whether Load() has run.
  bool load_tried_ = false;
  // cfgmgr32, while its functions are kept; else null.
  HMODULE library_ = nullptr;
  // Its functions; set while `library_` is.
  InterfacePropertyCall interface_property_ = nullptr;
  LocateCall locate_ = nullptr;
  NodePropertyCall node_property_ = nullptr;
};

}  // namespace sorvane

#endif  // SRC_DEVICE_PROPERTIES_H_
