#ifndef DEMO_SIMULATED_DEVICE_EVENTS_H_
#define DEMO_SIMULATED_DEVICE_EVENTS_H_

#include "device_events.h"

namespace sorvane_demo {

// Device events that the demo sends to the window itself: WM_DEVICECHANGE
// with a DEV_BROADCAST_HDR of type 5, as Windows announces a device
// interface.
class SimulatedDeviceEvents : public DeviceEvents {
 public:
  // Sends the events to the window of `host`.
  explicit SimulatedDeviceEvents(DemoHost& host) : host_(host) {}

  // Sends DBT_DEVICEARRIVAL.
  std::vector<Bytes> Arrive(std::string* description) override;
  // Sends DBT_DEVICEREMOVECOMPLETE.
  std::vector<Bytes> Remove(std::string* description) override;

 private:
  // The host whose window gets the events.
  DemoHost& host_;
};

}  // namespace sorvane_demo

#endif  // DEMO_SIMULATED_DEVICE_EVENTS_H_
