#ifndef DEMO_TEST_DEVICE_EVENTS_H_
#define DEMO_TEST_DEVICE_EVENTS_H_

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "device_events.h"
#include "window_message_observer.h"

namespace sorvane_demo {

// Device events that Windows announces: plugging the test device in makes
// Windows announce the arrival of its device interface to the window, and
// unplugging it the removal. Each waits, pumping the window's messages, until
// the plugin has sent a notification or a deadline has passed. The test
// device is unplugged at the latest when this object is destroyed. Windows
// only, where the test driver loads: under Wine.
class TestDeviceEvents : public DeviceEvents {
 public:
  // How long an event waits for the plugin's notification.
  static constexpr std::chrono::seconds kNotificationTimeout{10};

  // Watches the window of `host` for what Windows announces.
  explicit TestDeviceEvents(DemoHost& host);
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

  // Where the demo prints.
  std::ostream& out_;
  // What the plugin has sent during the current event.
  std::vector<PluginMessage> sent_;
  // The demo's view of the window's messages, which fills `sent_`.
  WindowMessageObserver observer_;
  // Whether the test device may be plugged in.
  bool plugged_ = false;
};

// Unplugs the test device if it is plugged in or left installed, as a watch
// session ends: a person plugged it in from a second terminal. Prints what it
// did to `out`.
void UnplugAfterWatching(std::ostream& out);

}  // namespace sorvane_demo

#endif  // DEMO_TEST_DEVICE_EVENTS_H_
