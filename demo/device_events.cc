/*
 * Chooses the DeviceEvents implementation: TestDeviceEvents only for kWineTestDevice in a Windows
 * build, SimulatedDeviceEvents otherwise, so kWindows gets simulated events too.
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
    return std::make_unique<TestDeviceEvents>(host);
  }
#else
  static_cast<void>(source);
#endif
  return std::make_unique<SimulatedDeviceEvents>(host);
}

}  // namespace sorvane_demo
