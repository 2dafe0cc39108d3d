// Out of memory, a device change's event is lost and nothing else: not the
// notification before it, not the listener, not a byte of memory; and a
// device-list request is still answered once, with the empty reply.
#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "counting_allocator.h"
#include "registered_plugin.h"

namespace sorvane {
namespace {

// The event channel as the Dart side opens it.
constexpr char kDeviceChanges[] = "sorvane/device_changes";

// Returns the bytes of a broadcast of `device_type` whose fields after the
// header are `fields`.
Bytes BroadcastBytes(DWORD device_type, const Bytes& fields) {
  const DEV_BROADCAST_HDR header = {
      static_cast<DWORD>(sizeof(DEV_BROADCAST_HDR) + fields.size()),
      device_type, 0};
  Bytes bytes(sizeof(header));
  std::memcpy(bytes.data(), &header, sizeof(header));
  bytes.insert(bytes.end(), fields.begin(), fields.end());
  return bytes;
}

// Returns the fields of an interface broadcast of a zero class and `name`,
// long enough to need memory of its own as UTF-16 and as UTF-8.
Bytes InterfaceFields(const std::string& name) {
  Bytes fields(sizeof(GUID), 0);
  for (char character : name + '\0') {
    const WCHAR unit = static_cast<WCHAR>(character);
    const auto* first = reinterpret_cast<const uint8_t*>(&unit);
    fields.insert(fields.end(), first, first + sizeof(unit));
  }
  return fields;
}

// What an arrival sent to the Dart side. Kept out of the heap, so that the
// outcome of a sweep's point adds nothing to the allocations alive.
enum class Sent {
  kNothing,
  kNotificationOnly,
  kNotificationAndEvent,
  // Anything else: another channel, more messages, the event first.
  kSomethingElse,
};

// What an arrival sent to a listened plugin with allocations failing.
struct ArrivalOutcome {
  Sent sent = Sent::kNothing;
  // The number of allocations asked for, failed ones included.
  size_t allocations = 0;
  // What a second arrival, with memory to spare, sent.
  Sent sent_after = Sent::kNothing;
};

// Returns what was sent to the Dart side so far, and forgets it.
Sent TakeSent(engine_host::EngineHost& host,
              FlutterDesktopPluginRegistrarRef registrar) {
  const std::vector<engine_host::SentMessage>& sent =
      host.sent_messages(registrar);
  Sent outcome = Sent::kSomethingElse;
  if (sent.empty()) {
    outcome = Sent::kNothing;
  } else if (sent[0].channel == kChannel) {
    if (sent.size() == 1) {
      outcome = Sent::kNotificationOnly;
    } else if (sent.size() == 2 && sent[1].channel == kDeviceChanges) {
      outcome = Sent::kNotificationAndEvent;
    }
  }
  host.ClearSentMessages(registrar);
  return outcome;
}

// Sends `broadcast` as an arrival to a newly registered plugin that the Dart
// side listens to, with the `allocation`-th allocation of the arrival and all
// after it failing, then once more with memory to spare.
ArrivalOutcome SendArrivalWithFailingAllocation(const Bytes& broadcast,
                                                size_t allocation) {
  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  EXPECT_EQ(host.DeliverMessage(registrar, kDeviceChanges,
                                EncodeCall("listen", nullptr)),
            Bytes({0x00, 0x00}));
  const LPARAM lparam = reinterpret_cast<LPARAM>(broadcast.data());
  ArrivalOutcome outcome;
  {
    AllocationFailure failure(allocation);
    host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
    outcome.allocations = failure.allocations();
  }
  outcome.sent = TakeSent(host, registrar);
  host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
  outcome.sent_after = TakeSent(host, registrar);
  return outcome;
}

TEST(DeviceIdentityAllocationFailureTest,
     AnEventWithoutMemoryIsLostAndNothingElse) {
  struct Case {
    const char* name;
    Bytes broadcast;
  };
  const Case cases[] = {
      {"interface",
       BroadcastBytes(
           DBT_DEVTYP_DEVICEINTERFACE,
           InterfaceFields(
               R"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})"))},
      {"volume of every drive",
       BroadcastBytes(DBT_DEVTYP_VOLUME,
                      {0xFF, 0xFF, 0xFF, 0x03,  // unit mask A: to Z:
                       0x01, 0x00,              // DBTF_MEDIA
                       0x00, 0x00})},           // padding
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // With memory to spare; this also warms up the library's one-time state,
    // so that it does not count as a leak.
    const ArrivalOutcome spared =
        SendArrivalWithFailingAllocation(test_case.broadcast, SIZE_MAX);
    ASSERT_EQ(spared.sent, Sent::kNotificationAndEvent);
    bool event_lost_alone = false;
    for (size_t allocation = 1; allocation <= spared.allocations;
         ++allocation) {
      SCOPED_TRACE(allocation);
      const long live_before = LiveAllocations();
      const ArrivalOutcome outcome =
          SendArrivalWithFailingAllocation(test_case.broadcast, allocation);
      EXPECT_EQ(LiveAllocations(), live_before);
      // The notification goes first, the event only after it, and a failed
      // allocation loses at least the event.
      EXPECT_TRUE(outcome.sent == Sent::kNothing ||
                  outcome.sent == Sent::kNotificationOnly);
      event_lost_alone |= outcome.sent == Sent::kNotificationOnly;
      EXPECT_EQ(outcome.sent_after, Sent::kNotificationAndEvent)
          << "the listener was lost";
    }
    // The sweep reached the event.
    EXPECT_TRUE(event_lost_alone);
  }
}

// Attaches three devices whose names need memory of their own.
void AttachThreeDevices() {
  std::vector<user32_simulation::RawInputDevice> devices;
  for (DWORD type : {RIM_TYPEMOUSE, RIM_TYPEKEYBOARD, RIM_TYPEHID}) {
    user32_simulation::RawInputDevice device;
    device.handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(type) + 1);
    device.name =
        uR"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})";
    device.info.cbSize = sizeof(device.info);
    device.info.dwType = type;
    devices.push_back(device);
  }
  user32_simulation::SetAttachedRawInputDevices(std::move(devices));
}

// Delivers a device-list request to a newly registered plugin, with the
// `allocation`-th allocation of the delivery and all after it failing.
// Returns the reply, or nullopt when none came or std::bad_alloc left the
// delivery; `allocations` receives the number of allocations asked for and
// `asked_windows` whether the plugin asked Windows for the list.
std::optional<Bytes> RequestListWithFailingAllocation(size_t allocation,
                                                      size_t* allocations,
                                                      bool* asked_windows) {
  engine_host::EngineHost host;
  FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  SorvanePluginRegisterWithRegistrar(registrar);
  const Bytes request = EncodeCall("get_devices", nullptr);
  const size_t lists_before =
      user32_simulation::GetRawInputDeviceListCallCount();
  std::optional<Bytes> reply;
  {
    AllocationFailure failure(allocation);
    try {
      reply = host.DeliverMessage(registrar, kChannel, request);
    } catch (const std::bad_alloc&) {
      reply.reset();
    }
    *allocations = failure.allocations();
  }
  *asked_windows =
      user32_simulation::GetRawInputDeviceListCallCount() > lists_before;
  return reply;
}

TEST(DeviceIdentityAllocationFailureTest,
     ADeviceListRequestIsAnsweredAtEveryAllocation) {
  AttachThreeDevices();
  // With memory to spare; this also warms up the library's one-time state,
  // so that it does not count as a leak.
  size_t allocations = 0;
  bool asked_windows = false;
  const std::optional<Bytes> spared =
      RequestListWithFailingAllocation(SIZE_MAX, &allocations, &asked_windows);
  ASSERT_TRUE(spared.has_value());
  ASSERT_EQ(spared->at(0), 0x00) << "not a success envelope";
  // The last allocation is the engine's copy of the reply, which a real
  // engine makes without throwing into the plugin.
  ASSERT_GT(allocations, 1u);
  bool reply_failed = false;
  for (size_t allocation = 1; allocation < allocations; ++allocation) {
    SCOPED_TRACE(allocation);
    const long live_before = LiveAllocations();
    size_t unused = 0;
    const std::optional<Bytes> reply =
        RequestListWithFailingAllocation(allocation, &unused, &asked_windows);
    // Once the plugin has asked Windows, the reply is the plugin's to give;
    // before, the client wrapper had not handed it the request yet.
    if (asked_windows) {
      EXPECT_EQ(reply, Bytes{})
          << "the plugin got the request, so it answers it";
      reply_failed = true;
    }
    EXPECT_EQ(LiveAllocations(), live_before);
  }
  // The sweep reached the plugin's reply.
  EXPECT_TRUE(reply_failed);
  user32_simulation::Reset();
}

}  // namespace
}  // namespace sorvane
