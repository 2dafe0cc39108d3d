/*
 * Plugs a test device in and out, and gathers what Windows and the plugin make of it. Arrival and
 * removal share one path: forget earlier results, change the device, pump messages until the
 * observer's callback has stored a plugin message, then describe the outcome. The HID device gets
 * a second wait, for the system's device count to change. A flag records that an unplug may still
 * be due, which the destructor then does. The clean-up after a watch session has no such object
 * and goes by the state it queries instead.
 */
#include "test_device_events.h"

#include <cstdio>
#include <utility>

#include "hid_test_device.h"
#include "message_pump.h"

namespace sorvane_demo {

namespace {

// How the demo's lines name each test device.
constexpr char kTestDeviceLabel[] = "test device";
constexpr char kHidTestDeviceLabel[] = "HID test device";

// Returns how the demo's lines name `device`.
const char* LabelOf(test_device::Device device) {
  return device == test_device::Device::kHid ? kHidTestDeviceLabel
                                             : kTestDeviceLabel;
}

// Returns how many raw input devices Windows counts in this process, or 0
// when it cannot tell.
UINT SystemDeviceCount() {
  UINT count = 0;
  // With no buffer given, success returns 0 and stores the number of devices in count; failure
  // returns (UINT)-1.
  if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0) {
    return 0;
  }
  return count;
}

// Returns what plugging `device` in or out does, in the demo's words.
const char* DescribeChange(test_device::Device device, bool plug) {
  if (device == test_device::Device::kHid) {
    return plug ? "plugs in: its HID minidriver starts as a kernel-driver "
                  "service, for the root device node ROOT\\VID_1209&PID_0001"
                  "\\0000"
                : "unplugs: its device node is removed, then its driver's "
                  "service stops and is deleted";
  }
  return plug ? "plugs in: its driver starts as a kernel-driver service"
              : "unplugs: its driver's service stops and is deleted";
}

}  // namespace

// The callback appends to sent_, so sent_ must be declared before observer_: it is then
// constructed earlier and destroyed later.
TestDeviceEvents::TestDeviceEvents(DemoHost& host, test_device::Device device)
    : device_(device),
      label_(LabelOf(device)),
      out_(host.out()),
      observer_(host, [this](const PluginMessage& message) {
        sent_.push_back(message);
      }) {}

// Also runs after a failed Remove(), which leaves plugged_ set, so the unplug is tried once more.
// The condition is evaluated before error is read, so the line carries the message of this
// attempt.
TestDeviceEvents::~TestDeviceEvents() {
  if (!plugged_) {
    return;
  }
  std::string error;
  PrintLine(out_, label_,
            test_device::Unplug(device_, &error)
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
  PrintLine(out_, label_, DescribeChange(device_, plug));
  out_.flush();
  // A message left from an earlier event would end the wait below at once, and an old interface
  // would be reported as this event's.
  sent_.clear();
  observer_.TakeDeviceInterface();
  // Must be read before the change, as the later wait looks for a count that differs from it.
  const UINT count_before = SystemDeviceCount();
  if (plug) {
    // Counted as plugged in from the attempt on, so that a half-done plug is
    // undone too.
    plugged_ = true;
  }
  std::string error;
  const bool changed = plug ? test_device::Plug(device_, &error)
                            : test_device::Unplug(device_, &error);
  if (!plug && changed) {
    plugged_ = false;
  }
  const std::string what = std::string("the ") + label_ + "'s " + event;
  if (!changed) {
    return {what + ", which failed (" + error + "),", std::nullopt,
            std::nullopt, std::nullopt, sent_};
  }
  // A timeout is no failure: the change is still returned, with whatever was announced and an
  // empty sent_. The interface is taken after the wait because the observer records it while
  // messages are pumped.
  PumpMessagesUntil([this] { return !sent_.empty(); }, kNotificationTimeout);
  std::optional<DeviceInterface> announced = observer_.TakeDeviceInterface();
  std::string description =
      announced.has_value()
          ? "the " + event + " that Windows announced for device interface " +
                announced->name
          : what + ", for which Windows announced no device interface within " +
                std::to_string(kNotificationTimeout.count()) + " s,";
  if (device_ != test_device::Device::kHid) {
    // The test device's name, ROOT#SORVANE_TEST_DEVICE#..., carries no ids.
    return {std::move(description), std::move(announced), std::nullopt,
            std::nullopt, sent_};
  }
  // Copied before the second wait, which pumps messages again and may let the callback add to
  // sent_.
  const std::vector<PluginMessage> sent = sent_;
  WaitForCountOtherThan(count_before, event);
  return {std::move(description), std::move(announced), kHidTestDeviceVendorId,
          kHidTestDeviceProductId, sent};
}

void TestDeviceEvents::WaitForCountOtherThan(UINT before,
                                             const std::string& event) {
  const auto start = std::chrono::steady_clock::now();
  UINT count = before;
  const bool changed = PumpMessagesUntil(
      [&] {
        // Stored outside the lambda so that the last count read can be printed: with 5 before and
        // 6 now, the wait ends and 6 is shown; at the deadline it is still 5.
        count = SystemDeviceCount();
        return count != before;
      },
      kNotificationTimeout);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  char after[64];
  std::snprintf(after, sizeof(after), "%.1f s after the %s", seconds,
                event.c_str());
  PrintLine(out_, label_,
            changed ? "Windows counts " + std::to_string(count) +
                          " raw input devices in this process " + after +
                          " (Wine renews a process's list at most every 2 s)"
                    : "Windows still counts " + std::to_string(count) +
                          " raw input devices in this process " + after);
}

void UnplugAfterWatching(std::ostream& out) {
  for (const test_device::Device device :
       {test_device::Device::kInterface, test_device::Device::kHid}) {
    std::string error;
    const std::optional<test_device::State> state =
        test_device::QueryState(device, &error);
    // An empty optional compares unequal to any state, so a failed query goes on to the next
    // check, which reports it without trying to unplug. A failure with one device does not keep
    // the loop from the other.
    if (state == test_device::State::kNotPluggedIn) {
      continue;
    }
    if (!state.has_value() || !test_device::Unplug(device, &error)) {
      PrintLine(out, LabelOf(device),
                "did not unplug as the watch ends: " + error);
      continue;
    }
    PrintLine(out, LabelOf(device),
              *state == test_device::State::kPluggedIn
                  ? "was plugged in: unplugged, as the watch ends"
                  : "was left installed: removed, as the watch ends");
  }
}

}  // namespace sorvane_demo
