#include <allocation_hook.h>
#include <child_process.h>
#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>
#include <gtest/gtest.h>
#include <hid_simulation.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "registered_plugin.h"

namespace sorvane {
namespace {

using child_process::kEndedByThePlatform;
using child_process::RunInChildProcess;

// What a sweep point found: one of the outcomes named below, or
// kEndedByThePlatform, when it holds the sweep's claim; any other text says
// what it broke. The outcomes are character arrays, so that a point names
// one without allocating while it counts what is left on the heap.
using Finding = std::string;

// The request failed before the client wrapper handed it to the plugin.
constexpr char kNotHandedToThePlugin[] = "not handed to the plugin";
// The plugin answered the request, exactly once.
constexpr char kAnswered[] = "answered by the plugin";
// The registration failed and left nothing of itself behind.
constexpr char kNothingLeft[] = "failed, leaving nothing";
// The allocation point lies past the operation's last allocation.
constexpr char kNotReached[] = "not reached";

// How many points of a sweep found what.
using Tally = std::map<Finding, size_t>;

// Prints the tally of a sweep, one line per finding.
void PrintTally(const std::string& sweep, const Tally& tally) {
  for (const auto& [finding, points] : tally) {
    std::cout << sweep << ": " << points << " points " << finding << "\n";
  }
}

// A request, what it meets, and the reply it gets with memory to spare.
struct RequestCase {
  const char* name;
  Bytes request;
  // Whether Windows fails to list the devices.
  bool query_fails;
  // The exact reply, or nullopt for any success envelope.
  std::optional<Bytes> reply;
  // Whether the client wrapper copies text too long for a string's own
  // buffer into an EncodableValue, which cannot throw: the method name as it
  // decodes the call, or the message of an error reply as it encodes it.
  bool copies_long_text;
};

// The name of each of AttachThreeDevices' devices.
constexpr char16_t kDeviceName[] =
    uR"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})";

// Attaches a mouse, a keyboard and a HID device whose names and strings need
// memory of their own.
void AttachThreeDevices() {
  std::vector<user32_simulation::RawInputDevice> devices;
  for (DWORD type : {RIM_TYPEMOUSE, RIM_TYPEKEYBOARD, RIM_TYPEHID}) {
    devices.push_back(
        user32_simulation::MakeRawInputDevice(type + 1, type, kDeviceName));
  }
  user32_simulation::SetAttachedRawInputDevices(std::move(devices));
  hid_simulation::SetHidDevices(
      {{kDeviceName, u"A manufacturer of input devices",
        u"A product with a long name", u"A serial number of some length",
        std::nullopt}});
}

// Delivers the request of `test_case` to a newly registered plugin, with the
// `allocation`-th allocation of the delivery and all after it failing.
// Returns the reply, or nullopt when none came or std::bad_alloc left the
// delivery; `allocations` receives the number of allocations asked for.
std::optional<Bytes> RequestWithFailingAllocation(const RequestCase& test_case,
                                                  size_t allocation,
                                                  size_t* allocations) {
  user32_simulation::Reset();
  hid_simulation::Reset();
  AttachThreeDevices();
  RegisteredPlugin plugin;
  if (test_case.query_fails) {
    user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  }
  std::optional<Bytes> reply;
  allocation_hook::AllocationWatch failure(allocation);
  try {
    reply = plugin.Deliver(test_case.request);
  } catch (const std::bad_alloc&) {
    reply.reset();
  }
  *allocations = failure.allocations();
  return reply;
}

// Returns what the request of `test_case` found with its `allocation`-th
// allocation and all after it failing.
Finding RequestAtFailingAllocation(const RequestCase& test_case,
                                   size_t allocation) {
  const long live_before = allocation_hook::LiveAllocations();
  size_t unused = 0;
  const std::optional<Bytes> reply =
      RequestWithFailingAllocation(test_case, allocation, &unused);
  // Once the plugin has asked Windows, the reply is the plugin's to give;
  // before, the client wrapper had not handed it the request yet.
  const bool handed_to_the_plugin =
      user32_simulation::GetRawInputDeviceListCallCount() > 0;
  if (allocation_hook::LiveAllocations() != live_before) {
    return "allocations left behind";
  }
  if (!handed_to_the_plugin) {
    return kNotHandedToThePlugin;
  }
  if (reply != Bytes{}) {
    return "the plugin got the request, but gave no empty reply";
  }
  return kAnswered;
}

TEST(AllocationFailureTest, ARequestIsAnsweredAtEveryAllocation) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  const flutter::EncodableValue count(3);
  const flutter::EncodableValue error_code(
      static_cast<int32_t>(ERROR_NOT_ENOUGH_MEMORY));
  const Bytes unavailable = *codec.EncodeErrorEnvelope(
      "unavailable", "The raw input device list could not be read.",
      &error_code);
  const Bytes list_request = EncodeCall("get_devices", nullptr);
  const RequestCase cases[] = {
      {"count, success reply", kCountRequest, false,
       *codec.EncodeSuccessEnvelope(&count), true},
      {"count, error reply", kCountRequest, true, unavailable, true},
      {"device list, success reply", list_request, false, std::nullopt, false},
      {"device list, error reply", list_request, true, unavailable, true},
  };
  for (const RequestCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // With memory to spare; this also warms up the library's one-time state,
    // so that it does not count as a leak.
    size_t allocations = 0;
    const std::optional<Bytes> spared =
        RequestWithFailingAllocation(test_case, SIZE_MAX, &allocations);
    ASSERT_TRUE(spared.has_value());
    if (test_case.reply) {
      EXPECT_EQ(spared, test_case.reply);
    } else {
      ASSERT_FALSE(spared->empty());
      EXPECT_EQ(spared->front(), 0x00) << "not a success envelope";
    }
    // The last allocation is the engine's copy of the reply, which a real
    // engine makes without throwing into the plugin.
    ASSERT_GT(allocations, 1u);
    const size_t plugin_allocations = allocations - 1;
    Tally tally;
    for (size_t allocation = 1; allocation <= plugin_allocations;
         ++allocation) {
      const Finding finding = RunInChildProcess(
          [&] { return RequestAtFailingAllocation(test_case, allocation); });
      EXPECT_TRUE(finding == kNotHandedToThePlugin || finding == kAnswered ||
                  finding == kEndedByThePlatform)
          << "allocation " << allocation << ": " << finding;
      ++tally[finding];
    }
    PrintTally(test_case.name, tally);
    // The sweep reached the plugin's reply, and the platform's own ends.
    EXPECT_GT(tally[kAnswered], 0u);
    EXPECT_EQ(tally[kEndedByThePlatform] > 0, test_case.copies_long_text);
  }
  user32_simulation::Reset();
}

// Returns what a registration found with its `allocation`-th allocation and
// all after it failing, throwing `thrown`.
Finding RegisterAtFailingAllocation(
    size_t allocation, allocation_hook::AllocationWatch::Thrown thrown) {
  const long live_before = allocation_hook::LiveAllocations();
  bool reached = false;
  const char* finding = nullptr;
  {
    engine_host::EngineHost host;
    FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
    {
      allocation_hook::AllocationWatch failure(allocation, thrown);
      SorvanePluginRegisterWithRegistrar(registrar);
      reached = failure.reached();
    }
    if (!reached) {
      finding = host.top_level_delegate_count() == 1u
                    ? kNotReached
                    : "registered without its window-procedure delegate";
    } else if (host.top_level_delegate_count() != 0u) {
      finding = "a window-procedure delegate left behind";
    } else if (host.HasMessageCallback(registrar, kChannel)) {
      finding = "the channel left bound";
    } else if (host.HasMessageCallback(registrar, kDeviceChanges)) {
      finding = "the device-changes channel left bound";
    } else if (host.DeliverMessage(registrar, kChannel, kCountRequest) !=
               Bytes{}) {
      finding = "a request answered by what the registration left";
    } else {
      finding = kNothingLeft;
    }
  }
  if (allocation_hook::LiveAllocations() != live_before) {
    return "allocations left behind";
  }
  return finding;
}

TEST(AllocationFailureTest, RegistrationLeavesNothingBehindAtEveryAllocation) {
  struct ThrownCase {
    const char* name;
    allocation_hook::AllocationWatch::Thrown thrown;
  };
  // The entry catches what it does not expect too: nothing may leave it.
  const ThrownCase cases[] = {
      {"std::bad_alloc", allocation_hook::AllocationWatch::Thrown::kBadAlloc},
      {"another exception",
       allocation_hook::AllocationWatch::Thrown::kUnexpectedError},
  };
  // Warms up the library's one-time state, so it does not count as a leak.
  { RegisteredPlugin warm_up; }
  for (const ThrownCase& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    Tally tally;
    for (size_t allocation = 1;; ++allocation) {
      const Finding finding = RunInChildProcess([&] {
        return RegisterAtFailingAllocation(allocation, test_case.thrown);
      });
      if (finding == kNotReached) {
        EXPECT_GT(allocation, 1u);
        break;
      }
      EXPECT_TRUE(finding == kNothingLeft || finding == kEndedByThePlatform)
          << "allocation " << allocation << ": " << finding;
      ++tally[finding];
    }
    PrintTally(std::string("registration, ") + test_case.name, tally);
    EXPECT_GT(tally[kNothingLeft], 0u);
  }
}

TEST(AllocationFailureTest, ANotificationWithoutMemoryIsDropped) {
  RegisteredPlugin plugin;
  DEV_BROADCAST_HDR header = {sizeof(header), DBT_DEVTYP_DEVICEINTERFACE, 0};
  {
    allocation_hook::AllocationWatch failure(1);
    plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                             reinterpret_cast<LPARAM>(&header));
  }
  EXPECT_TRUE(plugin.host().sent_messages(plugin.registrar()).empty());
  plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL,
                           reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(plugin.host().sent_messages(plugin.registrar()).size(), 1u);
}

// The outcomes of an arrival's sweep point that hold its claim: the event is
// lost and nothing else, or the notification before it is lost too.
constexpr char kEventLost[] = "the event lost, the notification sent";
constexpr char kBothLost[] = "the notification and the event lost";
// The arrival sent the notification and the event.
constexpr char kBothSent[] = "the notification and the event sent";

// Returns what was sent to the Dart side so far, and forgets it.
const char* TakeSent(RegisteredPlugin& plugin) {
  const std::vector<engine_host::SentMessage> sent =
      plugin.host().sent_messages(plugin.registrar());
  plugin.host().ClearSentMessages(plugin.registrar());
  if (sent.empty()) {
    return kBothLost;
  }
  if (sent[0].channel != kChannel || sent.size() > 2 ||
      (sent.size() == 2 && sent[1].channel != kDeviceChanges)) {
    return "messages other than the notification, then the event";
  }
  return sent.size() == 1 ? kEventLost : kBothSent;
}

// Returns the bytes of an interface broadcast of a zero class and `name`,
// long enough to need memory of its own as UTF-16 and as UTF-8.
Bytes InterfaceBroadcast(const std::u16string& name) {
  Bytes bytes(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name));
  for (char16_t unit : name + u'\0') {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  const DEV_BROADCAST_HDR header = {static_cast<DWORD>(bytes.size()),
                                    DBT_DEVTYP_DEVICEINTERFACE, 0};
  std::memcpy(bytes.data(), &header, sizeof(header));
  return bytes;
}

// Sends `broadcast` as an arrival to a newly registered plugin that the Dart
// side listens to, with the `allocation`-th allocation of the arrival and all
// after it failing, then once more with memory to spare. Returns what the
// first arrival sent, or what broke the claim; `allocations` receives the
// number of allocations the first one asked for.
Finding SendArrivalWithFailingAllocation(const Bytes& broadcast,
                                         size_t allocation,
                                         size_t* allocations) {
  const long live_before = allocation_hook::LiveAllocations();
  const char* sent = nullptr;
  const char* sent_next = nullptr;
  {
    RegisteredPlugin plugin;
    plugin.host().DeliverMessage(plugin.registrar(), kDeviceChanges,
                                 EncodeCall("listen", nullptr));
    const LPARAM lparam = reinterpret_cast<LPARAM>(broadcast.data());
    {
      allocation_hook::AllocationWatch failure(allocation);
      plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
      *allocations = failure.allocations();
    }
    sent = TakeSent(plugin);
    plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, lparam);
    sent_next = TakeSent(plugin);
  }
  if (allocation_hook::LiveAllocations() != live_before) {
    return "allocations left behind";
  }
  if (sent_next != kBothSent) {
    return "the next arrival did not send both: the listener was lost";
  }
  return sent;
}

TEST(AllocationFailureTest, AnEventWithoutMemoryIsLostAndNothingElse) {
  struct Case {
    const char* name;
    Bytes broadcast;
  };
  Bytes volume(sizeof(DEV_BROADCAST_VOLUME));
  const DEV_BROADCAST_VOLUME every_drive = {sizeof(DEV_BROADCAST_VOLUME),
                                            DBT_DEVTYP_VOLUME, 0, 0x03FFFFFF,
                                            DBTF_MEDIA};
  std::memcpy(volume.data(), &every_drive, sizeof(every_drive));
  const Case cases[] = {
      {"interface",
       InterfaceBroadcast(
           uR"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})")},
      {"volume of every drive", volume},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // With memory to spare, once to warm up the library's one-time state, so
    // that it does not count as a leak, then to count the allocations.
    size_t allocations = 0;
    SendArrivalWithFailingAllocation(test_case.broadcast, SIZE_MAX,
                                     &allocations);
    ASSERT_EQ(SendArrivalWithFailingAllocation(test_case.broadcast, SIZE_MAX,
                                               &allocations),
              kBothSent);
    Tally tally;
    for (size_t allocation = 1; allocation <= allocations; ++allocation) {
      const Finding finding = RunInChildProcess([&] {
        size_t unused = 0;
        return SendArrivalWithFailingAllocation(test_case.broadcast, allocation,
                                                &unused);
      });
      EXPECT_TRUE(finding == kEventLost || finding == kBothLost ||
                  finding == kEndedByThePlatform)
          << "allocation " << allocation << ": " << finding;
      ++tally[finding];
    }
    PrintTally(std::string("arrival, ") + test_case.name, tally);
    // The sweep reached the event.
    EXPECT_GT(tally[kEventLost], 0u);
  }
}

// The list event was sent whole, and the next look found nothing new.
constexpr char kListEventSent[] = "the list event sent";
// The list event was lost, and the next look sent what changed.
constexpr char kListEventLost[] = "the list event lost, the next one sent";

// Returns the number of devices in the list `key` of the list event
// `message`, or -1 when it is none.
int DevicesIn(const engine_host::SentMessage& message, const char* key) {
  if (message.channel != kInputDevices || message.bytes.empty() ||
      message.bytes[0] != 0x00) {
    return -1;
  }
  const std::unique_ptr<flutter::EncodableValue> event =
      flutter::StandardMessageCodec::GetInstance().DecodeMessage(
          message.bytes.data() + 1, message.bytes.size() - 1);
  const auto* map =
      event ? std::get_if<flutter::EncodableMap>(event.get()) : nullptr;
  if (map == nullptr) {
    return -1;
  }
  const auto found = map->find(flutter::EncodableValue(key));
  if (found == map->end() ||
      !std::holds_alternative<flutter::EncodableList>(found->second)) {
    return -1;
  }
  return static_cast<int>(
      std::get<flutter::EncodableList>(found->second).size());
}

// Returns what a device message that finds a fourth device found, with its
// `allocation`-th allocation and all after it failing, and a look after it
// with memory to spare; `allocations` receives the number of allocations the
// first one asked for.
Finding LookWithFailingAllocation(size_t allocation, size_t* allocations) {
  const long live_before = allocation_hook::LiveAllocations();
  const char* finding = nullptr;
  {
    user32_simulation::Reset();
    hid_simulation::Reset();
    AttachThreeDevices();
    RegisteredPlugin plugin;
    plugin.host().DeliverMessage(plugin.registrar(), kInputDevices,
                                 EncodeCall("listen", nullptr));
    plugin.host().ClearSentMessages(plugin.registrar());
    std::vector<user32_simulation::RawInputDevice> four;
    const DWORD types[] = {RIM_TYPEMOUSE, RIM_TYPEKEYBOARD, RIM_TYPEHID,
                           RIM_TYPEHID};
    for (DWORD type : types) {
      four.push_back(user32_simulation::MakeRawInputDevice(four.size() + 1,
                                                           type, kDeviceName));
    }
    user32_simulation::SetAttachedRawInputDevices(std::move(four));
    {
      allocation_hook::AllocationWatch failure(allocation);
      plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
      *allocations = failure.allocations();
    }
    const std::vector<engine_host::SentMessage> first =
        plugin.host().sent_messages(plugin.registrar());
    plugin.host().ClearSentMessages(plugin.registrar());
    plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    const std::vector<engine_host::SentMessage> next =
        plugin.host().sent_messages(plugin.registrar());
    const std::vector<engine_host::SentMessage>& sent =
        first.empty() ? next : first;
    if (first.size() > 1 || (!first.empty() && !next.empty()) ||
        sent.size() != 1) {
      finding = "not one list event in all";
    } else if (DevicesIn(sent[0], "devices") != 4 ||
               DevicesIn(sent[0], "added") != 1 ||
               DevicesIn(sent[0], "removed") != 0) {
      finding = "an event other than the fourth device's arrival";
    } else {
      finding = first.empty() ? kListEventLost : kListEventSent;
    }
  }
  user32_simulation::Reset();
  hid_simulation::Reset();
  if (allocation_hook::LiveAllocations() != live_before) {
    return "allocations left behind";
  }
  return finding;
}

TEST(AllocationFailureTest, AListEventWithoutMemoryIsLostAndTheListStays) {
  size_t allocations = 0;
  LookWithFailingAllocation(SIZE_MAX, &allocations);
  ASSERT_EQ(LookWithFailingAllocation(SIZE_MAX, &allocations), kListEventSent);
  Tally tally;
  for (size_t allocation = 1; allocation <= allocations; ++allocation) {
    const Finding finding = RunInChildProcess([&] {
      size_t unused = 0;
      return LookWithFailingAllocation(allocation, &unused);
    });
    EXPECT_TRUE(finding == kListEventLost || finding == kEndedByThePlatform)
        << "allocation " << allocation << ": " << finding;
    ++tally[finding];
  }
  PrintTally("list event, a fourth device", tally);
  EXPECT_GT(tally[kListEventLost], 0u);
}

}  // namespace
}  // namespace sorvane
