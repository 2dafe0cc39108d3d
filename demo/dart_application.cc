/*
 * Plays the part of an application's Dart code: it calls the plugin through the host and shows
 * replies and events in the window. Start subscribes to both event channels, after which
 * OnPluginMessage sorts incoming messages by channel. A HID change also sets a timer on the
 * engine's window, which asks for the devices once more. Two flags record the subscriptions and
 * the pending timer, so that the destructor undoes only what was done.
 */
#include "dart_application.h"

#include <flutter/encodable_value.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dart_names.h"
#include "device_rows.h"
#include "success_value.h"

namespace sorvane_demo {

namespace {

using flutter::EncodableValue;

// The class of HID interfaces, as the plugin writes it.
constexpr char kHidInterfaceClass[] = "{4D1E55B2-F16F-11CF-88CB-001111000030}";

// Returns whether `event` is the change of a HID interface.
bool IsHidInterfaceChange(const std::optional<EncodableValue>& event) {
  const auto* map =
      event.has_value() ? std::get_if<flutter::EncodableMap>(&*event) : nullptr;
  // The values must match in type and in every character, so the same class in lower case would
  // not count.
  return map != nullptr &&
         ValueAt(*map, "class_guid") == EncodableValue(kHidInterfaceClass);
}

// Returns the local time of day, e.g. "23:41:07".
std::string TimeOfDay() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Nine bytes: eight characters and the terminating null.
  char text[sizeof("hh:mm:ss")];
  // The remainders hold each field to two digits, so the text always fits; real times are
  // unchanged by them.
  snprintf(text, sizeof(text), "%02u:%02u:%02u", now.wHour % 100u,
           now.wMinute % 100u, now.wSecond % 100u);
  return text;
}

// Returns what a reply said in place of the value asked for.
std::string DescribeFailure(const std::optional<Bytes>& reply) {
  return reply.has_value() ? DescribeReply(*reply) : "nothing";
}

}  // namespace

DartApplication::DartApplication(DemoHost& host, WatchWindow& window)
    : host_(host), window_(window) {}

DartApplication::~DartApplication() {
  // The timer's id is this object's address, which ShowDevicesAgain dereferences, so the timer
  // must not outlast the object.
  if (asking_again_) {
    KillTimer(host_.engine().window(), reinterpret_cast<UINT_PTR>(this));
  }
  if (listening_) {
    host_.CallMethodOn(kDeviceChangesChannel, kCancel);
    host_.CallMethodOn(kInputDevicesChannel, kCancel);
  }
}

void DartApplication::Start() {
  listening_ = true;
  // Subscribing before asking means that a change made while the devices are being asked is still
  // announced.
  host_.CallMethodOn(kDeviceChangesChannel, kListen);
  ShowDevices();
  // Its first event lists what get_devices just gave.
  host_.CallMethodOn(kInputDevicesChannel, kListen);
}

void DartApplication::OnPluginMessage(const PluginMessage& message) {
  // Any message on the method channel counts as a notification; its bytes are not read.
  if (message.channel == kMethodChannel) {
    ShowDevices();
    return;
  }
  const std::optional<EncodableValue> event = SuccessValue(message.bytes);
  if (message.channel == kInputDevicesChannel) {
    ShowListChange(event, message.bytes);
    return;
  }
  // Windows replaces a timer that has the same window and id, so a burst of changes leads to one
  // recount, 2500 ms after the last. If SetTimer fails, the flag stays false and there is nothing
  // to kill.
  if (IsHidInterfaceChange(event)) {
    // Setting it again puts it off.
    asking_again_ =
        SetTimer(host_.engine().window(), reinterpret_cast<UINT_PTR>(this),
                 kRecountDelayMilliseconds, &ShowDevicesAgain) != 0;
  }
  // Reached by HID and other changes alike; an event without a success value is described from its
  // raw bytes.
  window_.AddChange(
      TimeOfDay() + "  " +
      (event.has_value() ? ChangeRow(*event) : DescribeEvent(message.bytes)));
}

void DartApplication::ShowListChange(const std::optional<EncodableValue>& event,
                                     const Bytes& bytes) {
  if (!event.has_value()) {
    window_.AddChange(TimeOfDay() + "  " + DescribeEvent(bytes));
    return;
  }
  const std::vector<std::string> changes = ListChangeRows(*event);
  // Without a change to tell of, the device list on show is left alone too.
  if (changes.empty()) {
    return;
  }
  for (const std::string& change : changes) {
    window_.AddChange(TimeOfDay() + "  " + change);
  }
  // The devices as the event lists them, names and all.
  const auto* map = std::get_if<flutter::EncodableMap>(&*event);
  // Null when the event is not a map or its "devices" is not a list; the changes are then shown
  // without a new device list.
  const auto* list =
      map == nullptr
          ? nullptr
          : std::get_if<flutter::EncodableList>(&ValueAt(*map, "devices"));
  if (list != nullptr) {
    std::vector<std::string> rows;
    for (const EncodableValue& device : *list) {
      rows.push_back(DeviceRow(device));
    }
    window_.ShowDevices(rows);
  }
}

void DartApplication::ShowDevices() {
  const std::optional<Bytes> count_reply = host_.CallMethod(kGetDevicesCount);
  const std::optional<EncodableValue> count =
      count_reply.has_value() ? SuccessValue(*count_reply) : std::nullopt;
  // LongValue reads only the two integer types, so the type is checked first. Any other answer is
  // described in the count's place.
  window_.ShowDeviceCount(
      count.has_value() && (std::holds_alternative<int32_t>(*count) ||
                            std::holds_alternative<int64_t>(*count))
          ? "Raw input devices: " + std::to_string(count->LongValue())
          : "Raw input devices: unknown, get_devices_count answered " +
                DescribeFailure(count_reply));

  const std::optional<Bytes> devices_reply = host_.CallMethod(kGetDevices);
  const std::optional<EncodableValue> devices =
      devices_reply.has_value() ? SuccessValue(*devices_reply) : std::nullopt;
  // Null for no reply, for a reply without a success value and for a value that is not a list.
  const auto* list = devices.has_value()
                         ? std::get_if<flutter::EncodableList>(&*devices)
                         : nullptr;
  std::vector<std::string> rows;
  // A failure takes the place of the device rows, while an empty list gives no rows at all.
  if (list == nullptr) {
    rows.push_back("get_devices answered " + DescribeFailure(devices_reply));
  } else {
    for (const EncodableValue& device : *list) {
      rows.push_back(DeviceRow(device));
    }
  }
  window_.ShowDevices(rows);
}

// A timer callback is a plain function, so it is static and recovers the object from the timer's
// id.
void CALLBACK DartApplication::ShowDevicesAgain(HWND window, UINT,
                                                UINT_PTR application, DWORD) {
  // Windows timers repeat until killed; killing it first makes this a single recount.
  KillTimer(window, application);
  auto* self = reinterpret_cast<DartApplication*>(application);
  // Cleared along with the timer, so that the destructor does not kill it again.
  self->asking_again_ = false;
  self->ShowDevices();
}

}  // namespace sorvane_demo
