#ifndef DEMO_INTERFACE_BROADCAST_H_
#define DEMO_INTERFACE_BROADCAST_H_

#include <windows.h>
// After windows.h, which it needs.
#include <dbt.h>

#include <string>
#include <vector>

namespace sorvane_demo {

// A DEV_BROADCAST_DEVICEINTERFACE_W as Windows sends it with WM_DEVICECHANGE:
// a class GUID and a null-terminated name, with dbch_size counting both.
class InterfaceBroadcast {
 public:
  // Builds the broadcast of the interface `name`, ASCII, of `class_guid`.
  InterfaceBroadcast(const GUID& class_guid, const std::string& name);

  // Returns the broadcast, valid while this object lives.
  const DEV_BROADCAST_HDR* header() const {
    return reinterpret_cast<const DEV_BROADCAST_HDR*>(storage_.data());
  }

 private:
  // The broadcast's bytes, in units that align it as Windows does.
  std::vector<DWORD> storage_;
};

}  // namespace sorvane_demo

#endif  // DEMO_INTERFACE_BROADCAST_H_
