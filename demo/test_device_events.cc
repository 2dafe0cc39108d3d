/*
 * Plugs and unplugs the test device and reports what Windows and the plugin made of each change.
 * ChangeDevice() clears what the last event left, changes the device, then pumps messages so that
 * the observer can run: it stores the announced interface and appends the plugin's messages to
 * `sent_`, whose first entry ends the wait. `plugged_` tells the destructor whether an arrival
 * still has to be undone.
 */
#include "test_device_events.h"

#include <test_device.h>

#include <utility>

#include "message_pump.h"

namespace sorvane_demo {

namespace {

// The label of the demo's lines about the test device.
constexpr char kTestDeviceLabel[] = "test device";

}  // namespace

TestDeviceEvents::TestDeviceEvents(DemoHost& host)
    : out_(host.out()), observer_(host, [this](const PluginMessage& message) {
        sent_.push_back(message);
      }) {}

TestDeviceEvents::~TestDeviceEvents() {
  if (!plugged_) {
    return;
  }
  std::string error;
  PrintLine(out_, kTestDeviceLabel,
            test_device::Unplug(&error)
                ? "unplugged, as the session ends"
                : "did not unplug as the session ends: " + error);
}

DeviceChange TestDeviceEvents::Arrive() {
  return ChangeDevice(true, "arrival");
}

DeviceChange TestDeviceEvents::Remove() {
  return ChangeDevice(false, "removal");
}

DeviceChange TestDeviceEvents::ChangeDevice(bool plug,
                                            const std::string& event) {
  PrintLine(out_, kTestDeviceLabel,
            plug ? "plugs in: its driver starts as a kernel-driver service"
                 : "unplugs: its driver's service stops and is deleted");
  out_.flush();
  // Leftovers of an earlier event would end the wait below at once, or pass an old interface off
  // as this event's.
  sent_.clear();
  observer_.TakeDeviceInterface();
  if (plug) {
    // Counted as plugged in from the attempt on, so that a half-done plug is
    // undone too.
    plugged_ = true;
  }
  std::string error;
  const bool changed =
      plug ? test_device::Plug(&error) : test_device::Unplug(&error);
  // After a failed unplug the flag stays set, so the destructor tries again.
  if (!plug && changed) {
    plugged_ = false;
  }
  if (!changed) {
    return {"the test device's " + event + ", which failed (" + error + "),",
            std::nullopt, std::nullopt, std::nullopt, sent_};
  }
  PumpMessagesUntil([this] { return !sent_.empty(); }, kNotificationTimeout);
  // The observer stores an interface before it hands on what the plugin sent for the same window
  // message, so the interface is already here when that notification ends the wait.
  std::optional<DeviceInterface> announced = observer_.TakeDeviceInterface();
  std::string description =
      announced.has_value()
          ? "the " + event + " that Windows announced for device interface " +
                announced->name
          : "the test device's " + event +
                ", for which Windows announced no device interface within " +
                std::to_string(kNotificationTimeout.count()) + " s,";
  // The test device's name, ROOT#SORVANE_TEST_DEVICE#..., carries no ids.
  return {std::move(description), std::move(announced), std::nullopt,
          std::nullopt, sent_};
}

void UnplugAfterWatching(std::ostream& out) {
  std::string error;
  const std::optional<test_device::State> state =
      test_device::QueryState(&error);
  // A failed query holds no state, so it compares unequal and goes on to the failure message
  // below.
  if (state == test_device::State::kNotPluggedIn) {
    return;
  }
  if (!state.has_value() || !test_device::Unplug(&error)) {
    PrintLine(out, kTestDeviceLabel,
              "did not unplug as the watch ends: " + error);
    return;
  }
  PrintLine(out, kTestDeviceLabel,
            *state == test_device::State::kPluggedIn
                ? "was plugged in: unplugged, as the watch ends"
                : "was left installed: removed, as the watch ends");
}

}  // namespace sorvane_demo
