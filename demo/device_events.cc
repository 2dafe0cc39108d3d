/*
 * Chooses the DeviceEvents implementation from the build platform and, on Windows, the device
 * source; the caller owns the result.
 */
#include "device_events.h"

#include "simulated_device_events.h"
#ifdef _WIN32
#include "test_device_events.h"
#endif

namespace sorvane_demo {

std::unique_ptr<DeviceEvents> MakeDeviceEvents(DeviceSource source,
                                               DemoHost& host) {
#ifdef _WIN32
  if (source == DeviceSource::kWineTestDevice) {
    return std::make_unique<TestDeviceEvents>(host,
                                              test_device::Device::kInterface);
  }
#else
  static_cast<void>(source);
#endif
  // On Windows, kWindows ends up here too: only kWineTestDevice has a device to plug in, and other
  // sources send their events through the host.
  return std::make_unique<SimulatedDeviceEvents>(host);
}

std::unique_ptr<DeviceEvents> MakeHidDeviceEvents(DeviceSource source,
                                                  DemoHost& host) {
#ifdef _WIN32
  if (source == DeviceSource::kWineTestDevice) {
    return std::make_unique<TestDeviceEvents>(host, test_device::Device::kHid);
  }
#else
  static_cast<void>(source);
  static_cast<void>(host);
#endif
  return nullptr;
}

}  // namespace sorvane_demo
