#ifndef DEMO_SIMULATED_DEVICE_EVENTS_H_
#define DEMO_SIMULATED_DEVICE_EVENTS_H_

#include "device_events.h"

namespace sorvane_demo {

// Device events that the demo sends to the window itself: WM_DEVICECHANGE
// with the DEV_BROADCAST_DEVICEINTERFACE_W of a Bluetooth mouse's mouse
// interface, as Windows announces it.
class SimulatedDeviceEvents : public DeviceEvents {
 public:
  // Sends the events to the window of `host`.
  explicit SimulatedDeviceEvents(DemoHost& host) : host_(host) {}

  // Sends DBT_DEVICEARRIVAL.
  DeviceChange Arrive() override;
  // Sends DBT_DEVICEREMOVECOMPLETE.
  DeviceChange Remove() override;

 private:
  // Sends `event` with the interface's broadcast; `description` names it.
  DeviceChange Announce(WPARAM event, const std::string& description);

  // The host whose window gets the events.
  DemoHost& host_;
};

}  // namespace sorvane_demo

#endif  // DEMO_SIMULATED_DEVICE_EVENTS_H_
