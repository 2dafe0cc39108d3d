#include "scripted_session.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_events.h"

namespace sorvane_demo {

namespace {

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

// A method the plugin does not know.
constexpr char kUnknownMethod[] = "get_device_names";

// Returns the messages in hex, "nothing" when there are none.
std::string HexMessages(const std::vector<Bytes>& messages) {
  if (messages.empty()) {
    return "nothing";
  }
  std::string hex;
  for (const Bytes& message : messages) {
    hex += (hex.empty() ? "" : " | ") + HexBytes(message);
  }
  return hex;
}

// Returns a reply as the list of what came: one message, or none.
std::vector<Bytes> Received(const std::optional<Bytes>& reply) {
  return reply.has_value() ? std::vector<Bytes>{*reply} : std::vector<Bytes>{};
}

// Returns the bytes of the messages.
std::vector<Bytes> Bodies(const std::vector<PluginMessage>& messages) {
  std::vector<Bytes> bodies;
  for (const PluginMessage& message : messages) {
    bodies.push_back(message.bytes);
  }
  return bodies;
}

// Prints whether `actual` is `expected`, which `what` names, and returns it.
bool Check(std::ostream& out, const std::string& what,
           const std::vector<Bytes>& expected,
           const std::vector<Bytes>& actual) {
  if (actual == expected) {
    PrintLine(out, "ok", what);
    return true;
  }
  PrintLine(out, "DIFFERS",
            what + ": expected " + HexMessages(expected) + ", got " +
                HexMessages(actual));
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
  all_held &=
      Check(out,
            "the count reply is success " + std::to_string(device_count) +
                ", as GetRawInputDeviceList reports in this process",
            {CountReply(device_count)},
            Received(host.CallMethod("get_devices_count")));

  all_held &= Check(
      out,
      "the first activation sends nothing to Dart; the plugin registers the "
      "window for device notifications",
      {}, Bodies(host.SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0)));

  {
    const std::unique_ptr<DeviceEvents> events =
        MakeDeviceEvents(device_source, host);
    DeviceChange change = events->Arrive();
    all_held &= Check(out, change.description + " is sent as device_added(5)",
                      {kDeviceInterfaceAdded}, Bodies(change.sent));
    change = events->Remove();
    all_held &= Check(out, change.description + " is sent as device_removed(5)",
                      {kDeviceInterfaceRemoved}, Bodies(change.sent));
  }

  all_held &= Check(out,
                    std::string("the unknown method ") + kUnknownMethod +
                        " gets the empty not-implemented reply",
                    {Bytes{}}, Received(host.CallMethod(kUnknownMethod)));

  host.DestroyRegistrar();
  out << (all_held ? "Every reply was what the channel contract says.\n"
                   : "Some replies differed from the channel contract.\n");
  return all_held;
}

}  // namespace sorvane_demo
