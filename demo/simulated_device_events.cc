#include "simulated_device_events.h"

#include <dbt.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "interface_broadcast.h"

namespace sorvane_demo {

namespace {

// The mouse interface class, GUID_DEVINTERFACE_MOUSE.
constexpr GUID kMouseInterfaceClass = {
    0x378de44c,
    0x56ef,
    0x11d1,
    {0xbc, 0x8c, 0x00, 0xa0, 0xc9, 0x14, 0x05, 0xdd}};

// The mouse interface of a Bluetooth mouse, as Windows names it, and the ids
// that the name carries, the vendor's after its source (0002, USB's ids).
constexpr char kMouseInterfaceName[] =
    R"(\\?\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0002046d_PID&b016&Col01#8&2e7f1a3c&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd})";
constexpr int32_t kMouseVendorId = 0x046D;
constexpr int32_t kMouseProductId = 0xB016;

}  // namespace

DeviceChange SimulatedDeviceEvents::Arrive() {
  return Announce(DBT_DEVICEARRIVAL, "the arrival");
}

DeviceChange SimulatedDeviceEvents::Remove() {
  return Announce(DBT_DEVICEREMOVECOMPLETE, "the removal");
}

DeviceChange SimulatedDeviceEvents::Announce(WPARAM event,
                                             const std::string& description) {
  const InterfaceBroadcast broadcast(kMouseInterfaceClass, kMouseInterfaceName);
  std::vector<PluginMessage> sent =
      host_.AnnounceDevice(event, *broadcast.header());
  return {description,
          DeviceInterface{kMouseInterfaceClass, kMouseInterfaceName},
          kMouseVendorId, kMouseProductId, std::move(sent)};
}

}  // namespace sorvane_demo
