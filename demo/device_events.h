#ifndef DEMO_DEVICE_EVENTS_H_
#define DEMO_DEVICE_EVENTS_H_

#include <memory>
#include <string>
#include <vector>

#include "demo_host.h"
#include "device_source.h"

namespace sorvane_demo {

// Makes a device interface arrive and be removed for the scripted session,
// after the window's first activation.
class DeviceEvents {
 public:
  virtual ~DeviceEvents() = default;

  // Makes a device interface arrive. Returns what the plugin sent to Dart
  // meanwhile and sets `description` to how the log names the arrival.
  virtual std::vector<Bytes> Arrive(std::string* description) = 0;

  // Removes the device interface. Returns what the plugin sent to Dart
  // meanwhile and sets `description` to how the log names the removal.
  virtual std::vector<Bytes> Remove(std::string* description) = 0;
};

// Returns the device events that `source` gives, on `host`, which must
// outlive them.
std::unique_ptr<DeviceEvents> MakeDeviceEvents(DeviceSource source,
                                               DemoHost& host);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_EVENTS_H_
