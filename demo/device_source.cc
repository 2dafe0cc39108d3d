#include "device_source.h"

#ifdef _WIN32
#include <test_device.h>
#include <windows.h>
#else
#include <user32_simulation.h>
#endif

namespace sorvane_demo {

namespace {

// As many as a machine with a keyboard, a mouse and one more HID device has.
constexpr unsigned kSimulatedDeviceCount = 3;

}  // namespace

#ifdef _WIN32

DeviceSource SetUpDeviceSource() {
  // Wine's ntdll exports its version; Windows' does not.
  const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"),
                                   "wine_get_version") != nullptr;
  if (!wine) {
    return DeviceSource::kWindows;
  }
  // Before the window exists, so that it is not told of the removal of a
  // test device that an earlier run, or a person watching, left plugged in.
  // A failure shows again when the scripted session plugs it in.
  std::string error;
  test_device::Unplug(&error);
  return DeviceSource::kWineTestDevice;
}

#else

DeviceSource SetUpDeviceSource() {
  user32_simulation::SetAttachedRawInputDeviceCount(kSimulatedDeviceCount);
  return DeviceSource::kSimulated;
}

#endif

std::string DescribeDeviceSource(DeviceSource source, Mode mode) {
  switch (source) {
    case DeviceSource::kSimulated:
      return "Not on Windows: a simulated user32 reports " +
             std::to_string(kSimulatedDeviceCount) +
             " raw input devices; the window and its device events are "
             "simulated.";
    case DeviceSource::kWindows:
      return mode == Mode::kWatch
                 ? "Windows: the device count and the device events are this "
                   "machine's."
                 : "Windows: the device count is this machine's; the device "
                   "events are messages the demo sends to the window, as an "
                   "unsigned test driver cannot load here.";
    case DeviceSource::kWineTestDevice:
      return mode == Mode::kInteractive
                 ? "Wine: the device count is Wine's; the device events are "
                   "messages the demo sends to the window."
                 : "Wine: the device count is Wine's; Windows itself announces "
                   "the test device's arrival and removal to the window.";
  }
  return "";
}

std::string DescribeCountedDevices(DeviceSource source) {
  const std::string counted =
      "It counts the raw input devices: keyboards, mice and other HID "
      "devices.";
  return source == DeviceSource::kWineTestDevice
             ? counted +
                   " The test device is none of them: plugging it in leaves "
                   "the count as it is."
             : counted;
}

std::string HowToChangeDevices(DeviceSource source) {
  if (source == DeviceSource::kWineTestDevice) {
    return "In a second terminal, plug the test device in and out, and watch "
           "device_added(5) and device_removed(5) appear here and in the "
           "window:\n"
           "    scripts/test_device.sh plug\n"
           "    scripts/test_device.sh unplug";
  }
  return "Plug a device in or out, e.g. a USB mouse.";
}

}  // namespace sorvane_demo
