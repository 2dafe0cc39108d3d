/*
 * Lays out a device-interface broadcast in a DWORD buffer, sized for the name and its null.
 */
#include "interface_broadcast.h"

#include <cstddef>

namespace sorvane_demo {

InterfaceBroadcast::InterfaceBroadcast(const GUID& class_guid,
                                       const std::string& name) {
  constexpr size_t kNameOffset =
      offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  const size_t size = kNameOffset + (name.size() + 1) * sizeof(WCHAR);
  // Rounds up to whole DWORDs: with two-byte WCHARs, a two-character name takes 28 + 3 * 2 = 34
  // bytes, so 9 DWORDs. dbcc_size keeps the unrounded 34. The new elements are zero, which also
  // clears dbcc_reserved.
  storage_.resize((size + sizeof(DWORD) - 1) / sizeof(DWORD));
  auto* broadcast =
      reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage_.data());
  broadcast->dbcc_size = static_cast<DWORD>(size);
  broadcast->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  broadcast->dbcc_classguid = class_guid;
  for (size_t index = 0; index < name.size(); ++index) {
    broadcast->dbcc_name[index] = static_cast<WCHAR>(name[index]);
  }
  broadcast->dbcc_name[name.size()] = 0;
}

}  // namespace sorvane_demo
