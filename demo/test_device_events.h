#ifndef DEMO_TEST_DEVICE_EVENTS_H_
#define DEMO_TEST_DEVICE_EVENTS_H_

#include <test_device.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "device_events.h"
#include "window_message_observer.h"

namespace sorvane_demo {

// Device events that Windows announces: plugging a test device in makes
// Windows announce the arrival of its device interface to the window, and
// unplugging it the removal. Each waits, pumping the window's messages, until
// the plugin has sent a notification or a deadline has passed; for the HID
// test device, then also until Windows counts one raw input device more or
// less in this process. The test device is unplugged at the latest when this
// object is destroyed. Windows only, where the test drivers load: under Wine.
class TestDeviceEvents : public DeviceEvents {
 public:
  // How long an event waits for the plugin's notification, and then for
  // Windows' count.
  static constexpr std::chrono::seconds kNotificationTimeout{10};

  // Watches the window of `host` for what Windows announces of `device`.
  TestDeviceEvents(DemoHost& host, test_device::Device device);
  // Unplugs the test device if it is still plugged in.
  ~TestDeviceEvents() override;

  // Plugs the test device in.
  DeviceChange Arrive() override;
  // Unplugs the test device.
  DeviceChange Remove() override;

 private:
  // Plugs the test device in, or unplugs it, and returns what happened;
  // `event` names the event in its description.
  DeviceChange ChangeDevice(bool plug, const std::string& event);

  // Waits until GetRawInputDeviceList counts other than `before` devices in
  // this process, and prints what it counts; `event` names the change.
  void WaitForCountOtherThan(UINT before, const std::string& event);

  // The device plugged in and out.
  const test_device::Device device_;
  // How the demo's lines name the device.
  const char* const label_;
  // Where the demo prints.
  std::ostream& out_;
  // What the plugin has sent during the current event.
  std::vector<PluginMessage> sent_;
  // The demo's view of the window's messages, which fills `sent_`.
  WindowMessageObserver observer_;
  // Whether the test device may be plugged in.
  bool plugged_ = false;
};

// Unplugs the test devices that are plugged in or left installed, as a watch
// session ends: a person plugged them in from a second terminal. Prints what
// it did to `out`.
void UnplugAfterWatching(std::ostream& out);

}  // namespace sorvane_demo

#endif  // DEMO_TEST_DEVICE_EVENTS_H_
