#include "simulated_device_events.h"

#include <dbt.h>

#include "interface_broadcast.h"

namespace sorvane_demo {

namespace {

// The mouse interface class, GUID_DEVINTERFACE_MOUSE.
constexpr GUID kMouseInterfaceClass = {
    0x378de44c,
    0x56ef,
    0x11d1,
    {0xbc, 0x8c, 0x00, 0xa0, 0xc9, 0x14, 0x05, 0xdd}};

// The mouse interface of a USB mouse, as Windows names it.
constexpr char kMouseInterfaceName[] =
    R"(\\?\HID#VID_046D&PID_C077#7&1a2b3c4d&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd})";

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
  return {description,
          DeviceInterface{kMouseInterfaceClass, kMouseInterfaceName},
          host_.AnnounceDevice(event, *broadcast.header())};
}

}  // namespace sorvane_demo
