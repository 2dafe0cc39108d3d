#include "scripted_session.h"

#include <flutter/encodable_value.h>
#include <flutter/standard_method_codec.h>
#include <windows.h>

#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dart_names.h"
#include "device_events.h"
#include "device_list_problem.h"
#include "guid_text.h"
#include "simulated_devices.h"
#include "success_value.h"

#ifndef _WIN32
#include <user32_simulation.h>

#include "device_source.h"
#endif

namespace sorvane_demo {

namespace {

using flutter::EncodableMap;
using flutter::EncodableValue;

// "device_added" with the device-type code 5, as the plugin must send it.
const Bytes kDeviceInterfaceAdded = {
    0x07, 0x0c,  // string of 12 bytes
    'd',  'e',  'v', 'i',  'c',  'e',  '_',  'a',  'd',
    'd',  'e',  'd', 0x03, 0x05, 0x00, 0x00, 0x00,  // 32-bit integer 5
};

// "device_removed" with the device-type code 5, as the plugin must send it.
const Bytes kDeviceInterfaceRemoved = {
    0x07, 0x0e,  // string of 14 bytes
    'd',  'e',  'v', 'i', 'c',  'e',  '_',  'r',  'e',  'm',
    'o',  'v',  'e', 'd', 0x03, 0x05, 0x00, 0x00, 0x00,  // 32-bit integer 5
};

// The success envelope without a value, which answers listen and cancel.
const Bytes kSuccessWithoutValue = {0x00, 0x00};

// dbch_devicetype of a device interface.
constexpr int32_t kDeviceInterfaceType = 5;

// A method the plugin does not know.
constexpr char kUnknownMethod[] = "get_device_names";

// Returns the messages in hex, each after its channel, "nothing" when there
// are none.
std::string HexMessages(const std::vector<PluginMessage>& messages) {
  if (messages.empty()) {
    return "nothing";
  }
  std::string hex;
  for (const PluginMessage& message : messages) {
    hex += (hex.empty() ? "" : " | ") + message.channel + ": " +
           HexBytes(message.bytes);
  }
  return hex;
}

// Returns a reply on `channel` as the list of what came: one message, or
// none.
std::vector<PluginMessage> Received(const std::string& channel,
                                    const std::optional<Bytes>& reply) {
  return reply.has_value() ? std::vector<PluginMessage>{{channel, *reply}}
                           : std::vector<PluginMessage>{};
}

// Prints whether `actual` is `expected`, which `what` names, and returns it.
bool Check(std::ostream& out, const std::string& what,
           const std::vector<PluginMessage>& expected,
           const std::vector<PluginMessage>& actual) {
  if (actual == expected) {
    PrintLine(out, "ok", what);
    return true;
  }
  PrintLine(out, "DIFFERS",
            what + ": expected " + HexMessages(expected) + ", got " +
                HexMessages(actual));
  return false;
}

// Prints whether `problem` is empty, which `what` names, and returns it.
bool CheckNoProblem(std::ostream& out, const std::string& what,
                    const std::string& problem) {
  if (problem.empty()) {
    PrintLine(out, "ok", what);
    return true;
  }
  PrintLine(out, "DIFFERS", what + ": " + problem);
  return false;
}

// Returns the success reply carrying `count` as a 32-bit integer.
Bytes CountReply(UINT count) {
  Bytes reply = {0x00, 0x03};  // success, 32-bit integer
  for (int shift = 0; shift < 32; shift += 8) {
    reply.push_back(static_cast<uint8_t>(count >> shift));
  }
  return reply;
}

// Returns the device instance id that the interface path `name` carries,
// \\?\A#B#C#{class} carrying A\B\C in upper case, or null.
EncodableValue InstanceIdOf(std::string name) {
  const std::string prefix = R"(\\?\)";
  if (name.compare(0, prefix.size(), prefix) != 0) {
    return EncodableValue();
  }
  std::string instance_id;
  size_t start = prefix.size();
  for (int part = 0; part < 3; ++part) {
    const size_t end = name.find('#', start);
    if (end == std::string::npos || end == start) {
      return EncodableValue();
    }
    instance_id += (part > 0 ? "\\" : "") + name.substr(start, end - start);
    start = end + 1;
  }
  if (name.compare(start, 1, "{") != 0) {
    return EncodableValue();
  }
  for (char& c : instance_id) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return EncodableValue(instance_id);
}

// Returns the event that `device_change`, `change` ("added" or "removed"),
// makes the plugin send on the device changes' channel.
PluginMessage DeviceChangeEvent(const char* change,
                                const DeviceChange& device_change) {
  EncodableMap event = {
      {EncodableValue("change"), EncodableValue(change)},
      {EncodableValue("device_type"), EncodableValue(kDeviceInterfaceType)},
  };
  if (device_change.announced.has_value()) {
    const auto id = [](const std::optional<int32_t>& value) {
      return value.has_value() ? EncodableValue(*value) : EncodableValue();
    };
    event[EncodableValue("class_guid")] =
        EncodableValue(GuidText(device_change.announced->class_guid));
    event[EncodableValue("name")] =
        EncodableValue(device_change.announced->name);
    event[EncodableValue("instance_id")] =
        InstanceIdOf(device_change.announced->name);
    event[EncodableValue("vendor_id")] = id(device_change.vendor_id);
    event[EncodableValue("product_id")] = id(device_change.product_id);
  }
  const EncodableValue value(std::move(event));
  return {kDeviceChangesChannel,
          *flutter::StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(
              &value)};
}

// Checks that `device_change` was sent as `notification`, which `described`
// names, and then as its event of `change`.
bool CheckDeviceChange(std::ostream& out, const DeviceChange& device_change,
                       const Bytes& notification, const char* described,
                       const char* change) {
  const PluginMessage event = DeviceChangeEvent(change, device_change);
  return Check(out,
               device_change.description + " is sent as " + described +
                   ", then on " + kDeviceChangesChannel +
                   " as the event of its class, name and ids",
               {{kMethodChannel, notification}, event}, device_change.sent);
}

// Asks get_devices_count and checks that the reply is `expected`, which
// `why` explains.
bool CheckCount(std::ostream& out, DemoHost& host, UINT expected,
                const std::string& why) {
  return Check(
      out,
      "the count reply is success " + std::to_string(expected) + ", " + why,
      {{kMethodChannel, CountReply(expected)}},
      Received(kMethodChannel, host.CallMethod(kGetDevicesCount)));
}

// Plugs the HID device of `events` in and out, and checks that the plugin
// sends its arrival and removal, and that its count and its list have one
// device more than `device_count` while it is plugged in.
bool CheckHidDevice(std::ostream& out, DemoHost& host, DeviceEvents& events,
                    UINT device_count) {
  const DeviceChange arrival = events.Arrive();
  bool all_held = CheckDeviceChange(out, arrival, kDeviceInterfaceAdded,
                                    "device_added(5)", "added");
  const std::string name =
      arrival.announced.has_value() ? arrival.announced->name : "";
  all_held &= CheckCount(out, host, device_count + 1,
                         "one more than before the HID test device was "
                         "plugged in");
  all_held &= CheckNoProblem(
      out,
      "the device list reply lists the HID test device under the name "
      "Windows announced, of type hid, with its vendor and product ids, its "
      "usage page and its usage",
      HidTestDeviceListProblem(host.CallMethod(kGetDevices), name, true));
  all_held &= CheckDeviceChange(out, events.Remove(), kDeviceInterfaceRemoved,
                                "device_removed(5)", "removed");
  all_held &= CheckCount(out, host, device_count,
                         "as before the HID test device was plugged in");
  all_held &= CheckNoProblem(
      out, "the device list reply no longer lists the HID test device",
      HidTestDeviceListProblem(host.CallMethod(kGetDevices), name, false));
  return all_held;
}

// Returns what is wrong with `sent` as the watched list's first event after
// the get_devices reply `device_list`: one event whose devices are the
// reply's and whose added and removed devices are none; or "".
std::string FirstListEventProblem(const std::vector<PluginMessage>& sent,
                                  const std::optional<Bytes>& device_list) {
  if (sent.size() != 1 || sent[0].channel != kInputDevicesChannel) {
    return "not one message on " + std::string(kInputDevicesChannel);
  }
  const std::optional<EncodableValue> event = SuccessValue(sent[0].bytes);
  const auto* map =
      event.has_value() ? std::get_if<EncodableMap>(&*event) : nullptr;
  if (map == nullptr || map->size() != 3) {
    return "the event is no map of three keys";
  }
  const std::optional<EncodableValue> listed =
      device_list.has_value() ? SuccessValue(*device_list) : std::nullopt;
  const auto at = [map](const char* key) {
    const auto found = map->find(EncodableValue(key));
    return found == map->end() ? EncodableValue("missing") : found->second;
  };
  if (!listed.has_value() || !(at("devices") == *listed)) {
    return "its devices are not those of the get_devices reply";
  }
  const EncodableValue none(flutter::EncodableList{});
  if (!(at("added") == none) || !(at("removed") == none)) {
    return "it has devices added or removed";
  }
  return "";
}

}  // namespace

bool RunScriptedSession(DemoHost& host, DeviceSource device_source) {
  std::ostream& out = host.out();
  bool all_held = true;

  UINT device_count = 0;
  if (GetRawInputDeviceList(nullptr, &device_count,
                            sizeof(RAWINPUTDEVICELIST)) != 0) {
    PrintLine(
        out, "DIFFERS",
        "GetRawInputDeviceList failed in the demo itself (Windows error " +
            std::to_string(GetLastError()) + ")");
    all_held = false;
  }
  all_held &= CheckCount(out, host, device_count,
                         "as GetRawInputDeviceList reports in this process");

  const std::optional<Bytes> device_list = host.CallMethod(kGetDevices);
  if (device_source == DeviceSource::kSimulated) {
    all_held &=
        Check(out,
              "the device list reply lists the simulated keyboard, mouse "
              "and game pad, in order, with their names, ids and usages",
              {{kMethodChannel, SimulatedDeviceListReply()}},
              Received(kMethodChannel, device_list));
  } else {
    all_held &= CheckNoProblem(out,
                               "the device list reply is a success with " +
                                   std::to_string(device_count) +
                                   " devices, as many as the count, each a "
                                   "map of its type, name, ids and usages",
                               DeviceListProblem(device_list, device_count));
  }

  all_held &= Check(
      out,
      "the first activation sends nothing to Dart; the plugin registers the "
      "window for device notifications",
      {}, host.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0));

  all_held &= Check(out,
                    std::string("listening to ") + kInputDevicesChannel +
                        " gets a success without a value",
                    {{kInputDevicesChannel, kSuccessWithoutValue}},
                    Received(kInputDevicesChannel,
                             host.CallMethodOn(kInputDevicesChannel, kListen)));
  all_held &= CheckNoProblem(
      out,
      "its first event lists the devices as get_devices gave them, with "
      "nothing added or removed",
      FirstListEventProblem(host.TakeSentMessages(), device_list));
#ifndef _WIN32
  if (device_source == DeviceSource::kSimulated) {
    AttachSimulatedDevices(true);
    all_held &= Check(
        out,
        "a fourth device, told by a change of the device nodes, comes as one "
        "event that lists it as added, with its names",
        {{kInputDevicesChannel, SimulatedListEvent(true)}},
        host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0));
    AttachSimulatedDevices(false);
    user32_simulation::AdvanceClock(2500);
    host.engine().RunDueTimers();
    all_held &= Check(
        out,
        "gone without a message of its own, it comes as removed, with the "
        "same names, from the look 2.5 s after the last device message",
        {{kInputDevicesChannel, SimulatedListEvent(false)}},
        host.TakeSentMessages());
  }
#endif
  // Before the devices come and go, whose checks expect no list events.
  all_held &=
      Check(out,
            std::string("cancelling the subscription to ") +
                kInputDevicesChannel + " gets a success without a value",
            {{kInputDevicesChannel, kSuccessWithoutValue}},
            Received(kInputDevicesChannel,
                     host.CallMethodOn(kInputDevicesChannel, kCancel)));

  all_held &=
      Check(out,
            std::string("listening to ") + kDeviceChangesChannel +
                " gets a success without a value",
            {{kDeviceChangesChannel, kSuccessWithoutValue}},
            Received(kDeviceChangesChannel,
                     host.CallMethodOn(kDeviceChangesChannel, kListen)));
  {
    const std::unique_ptr<DeviceEvents> events =
        MakeDeviceEvents(device_source, host);
    all_held &= CheckDeviceChange(out, events->Arrive(), kDeviceInterfaceAdded,
                                  "device_added(5)", "added");
    all_held &=
        CheckDeviceChange(out, events->Remove(), kDeviceInterfaceRemoved,
                          "device_removed(5)", "removed");
  }
  if (const std::unique_ptr<DeviceEvents> hid_events =
          MakeHidDeviceEvents(device_source, host)) {
    all_held &= CheckHidDevice(out, host, *hid_events, device_count);
  }
  all_held &=
      Check(out,
            std::string("cancelling the subscription to ") +
                kDeviceChangesChannel + " gets a success without a value",
            {{kDeviceChangesChannel, kSuccessWithoutValue}},
            Received(kDeviceChangesChannel,
                     host.CallMethodOn(kDeviceChangesChannel, kCancel)));

  all_held &= Check(out,
                    std::string("the unknown method ") + kUnknownMethod +
                        " gets the empty not-implemented reply",
                    {{kMethodChannel, Bytes{}}},
                    Received(kMethodChannel, host.CallMethod(kUnknownMethod)));

  host.DestroyRegistrar();
  out << (all_held ? "Every reply was what the channel contract says.\n"
                   : "Some replies differed from the channel contract.\n");
  return all_held;
}

}  // namespace sorvane_demo
