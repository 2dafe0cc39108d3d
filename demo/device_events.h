#ifndef DEMO_DEVICE_EVENTS_H_
#define DEMO_DEVICE_EVENTS_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "demo_host.h"
#include "device_broadcast.h"
#include "device_source.h"

namespace sorvane_demo {

// What a device event made happen.
struct DeviceChange {
  // How the log names the event, e.g. "the arrival".
  std::string description;
  // The device interface announced to the window; nullopt when none was.
  std::optional<DeviceInterface> announced;
  // The vendor and product ids that the interface's name carries; nullopt
  // when it carries none.
  std::optional<int32_t> vendor_id;
  std::optional<int32_t> product_id;
  // What the plugin sent to Dart meanwhile, in order.
  std::vector<PluginMessage> sent;
};

// Makes a device interface arrive and be removed for the scripted session,
// after the window's first activation.
class DeviceEvents {
 public:
  // Virtual, so that an owner of the base destroys the kind it holds.
  virtual ~DeviceEvents() = default;

  // Makes a device interface arrive.
  virtual DeviceChange Arrive() = 0;

  // Removes the device interface.
  virtual DeviceChange Remove() = 0;
};

// Returns the device events that `source` gives, on `host`, which must
// outlive them.
std::unique_ptr<DeviceEvents> MakeDeviceEvents(DeviceSource source,
                                               DemoHost& host);

// Returns the events of a HID device that `source` gives, on `host`, which
// must outlive them: under Wine, the HID test device, which Windows also
// counts and lists as a raw input device. Returns null for any other source.
std::unique_ptr<DeviceEvents> MakeHidDeviceEvents(DeviceSource source,
                                                  DemoHost& host);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_EVENTS_H_
