// The watched device list on sorvane/input_devices: its first event, an
// event per change of the list, its late look by a timer, and what it reads.
#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/standard_method_codec.h>
#include <gtest/gtest.h>
#include <hid_simulation.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encodable_value_printer.h"
#include "registered_plugin_fixture.h"
#include "success_value.h"

namespace sorvane {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using user32_simulation::MakeRawInputDevice;
using user32_simulation::RawInputDevice;

// How long after the last device message the late look comes.
constexpr uint64_t kLateLook = 2500;

// Wine's mouse, as Wine 8 lists it.
const char16_t kWineMouse[] =
    uR"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})";

// Returns a HID device `handle` named `name`.
RawInputDevice Hid(uintptr_t handle, const std::u16string& name) {
  return MakeRawInputDevice(handle, RIM_TYPEHID, name, 0x1209, 0x0001);
}

// What an event of the list says, by the devices' names.
struct ListEvent {
  std::vector<std::string> devices;
  std::vector<std::string> added;
  std::vector<std::string> removed;

  bool operator==(const ListEvent& other) const {
    return devices == other.devices && added == other.added &&
           removed == other.removed;
  }
};

// Prints `event` for a failure message.
void PrintTo(const ListEvent& event, std::ostream* out) {
  const auto print = [out](const char* key,
                           const std::vector<std::string>& names) {
    *out << key << ": [";
    for (const std::string& name : names) {
      *out << " " << name;
    }
    *out << " ] ";
  };
  print("devices", event.devices);
  print("added", event.added);
  print("removed", event.removed);
}

// Returns the names of the devices' maps in `list`, or "?" for each that is
// none.
std::vector<std::string> NamesIn(const EncodableValue& list) {
  std::vector<std::string> names;
  const auto* devices = std::get_if<EncodableList>(&list);
  if (devices == nullptr) {
    return {"not a list"};
  }
  for (const EncodableValue& device : *devices) {
    const auto* map = std::get_if<EncodableMap>(&device);
    const auto name =
        map == nullptr
            ? nullptr
            : std::get_if<std::string>(&map->at(EncodableValue("name")));
    names.push_back(name != nullptr ? *name : "?");
  }
  return names;
}

// Returns the list event that the success envelope `message` carries; its
// map must hold exactly the three lists.
ListEvent ListEventIn(const Bytes& message) {
  const EncodableValue value = SuccessValue(message);
  const auto* map = std::get_if<EncodableMap>(&value);
  if (map == nullptr || map->size() != 3) {
    return {
        {"not a map of three keys: " + testing::PrintToString(value)}, {}, {}};
  }
  const auto list = [map](const char* key) {
    const auto found = map->find(EncodableValue(key));
    return found == map->end() ? EncodableValue() : found->second;
  };
  return {NamesIn(list("devices")), NamesIn(list("added")),
          NamesIn(list("removed"))};
}

// The success envelope without a value, the reply to listen and cancel.
const Bytes kEmptySuccess = {0x00, 0x00};

// Returns the error event of a list that cannot be read with `error_code`.
Bytes UnavailableEvent(DWORD error_code) {
  const EncodableValue details(static_cast<int32_t>(error_code));
  return *flutter::StandardMethodCodec::GetInstance().EncodeErrorEnvelope(
      "unavailable", "The raw input device list could not be read.", &details);
}

class InputDevicesChannelTest : public RegisteredPluginTest {
 protected:
  InputDevicesChannelTest() { ResetSimulations(); }
  ~InputDevicesChannelTest() override { ResetSimulations(); }

  // Resets what the simulated Windows holds.
  static void ResetSimulations() {
    user32_simulation::Reset();
    hid_simulation::Reset();
  }

  // Delivers `method` on sorvane/input_devices and returns the reply.
  Bytes CallInputDevices(const char* method) {
    std::optional<Bytes> reply = host_.DeliverMessage(
        registrar_, kInputDevices, EncodeCall(method, nullptr));
    EXPECT_TRUE(reply.has_value()) << "no reply before the handler returned";
    return reply.value_or(Bytes{});
  }

  // Returns the messages sent on sorvane/input_devices so far, and forgets
  // every message sent.
  std::vector<Bytes> TakeEvents() {
    std::vector<Bytes> events;
    for (const engine_host::SentMessage& sent :
         host_.sent_messages(registrar_)) {
      if (sent.channel == kInputDevices) {
        EXPECT_FALSE(sent.expects_reply);
        events.push_back(sent.bytes);
      }
    }
    host_.ClearSentMessages(registrar_);
    return events;
  }

  // Returns the list events sent so far, each of which must be one.
  std::vector<ListEvent> TakeListEvents() {
    std::vector<ListEvent> events;
    for (const Bytes& event : TakeEvents()) {
      events.push_back(ListEventIn(event));
    }
    return events;
  }

  // Sends the window a WM_DEVICECHANGE `event` without a broadcast.
  void SendDeviceMessage(WPARAM event) {
    SendWindowMessage(WM_DEVICECHANGE, event, 0);
  }

  // Moves the clock `milliseconds` on and delivers the timers due.
  void Elapse(uint64_t milliseconds) {
    user32_simulation::AdvanceClock(milliseconds);
    host_.RunDueTimers();
  }
};

TEST_F(InputDevicesChannelTest, SendsTheWholeListOnListenAndAfterCancel) {
  user32_simulation::SetAttachedRawInputDevices(
      {Hid(1, u"A"), MakeRawInputDevice(2, RIM_TYPEMOUSE, kWineMouse)});
  const std::string mouse(std::begin(kWineMouse), std::end(kWineMouse) - 1);
  const ListEvent whole_list = {{"A", mouse}, {}, {}};
  const Bytes no_stream =
      *flutter::StandardMethodCodec::GetInstance().EncodeErrorEnvelope(
          "error", "No active stream to cancel");
  struct Step {
    const char* name;
    const char* method;
    Bytes reply;
    std::vector<ListEvent> events;
  };
  const Step steps[] = {
      {"cancel without a listener", "cancel", no_stream, {}},
      {"listen", "listen", kEmptySuccess, {whole_list}},
      {"listen again, which cancels first",
       "listen",
       kEmptySuccess,
       {whole_list}},
      {"cancel", "cancel", kEmptySuccess, {}},
      {"cancel again", "cancel", no_stream, {}},
      {"listen after cancel", "listen", kEmptySuccess, {whole_list}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(CallInputDevices(step.method), step.reply);
    EXPECT_EQ(TakeListEvents(), step.events);
  }
}

TEST_F(InputDevicesChannelTest, SendsEachChangeOfTheListOnce) {
  ASSERT_EQ(CallInputDevices("listen"), kEmptySuccess);
  // An empty list at first.
  EXPECT_EQ(TakeListEvents(), (std::vector<ListEvent>{{{}, {}, {}}}));
  struct Step {
    const char* name;
    std::vector<RawInputDevice> attached;
    WPARAM event;
    std::vector<ListEvent> events;
  };
  const Step steps[] = {
      {"a device added",
       {Hid(1, u"A")},
       DBT_DEVICEARRIVAL,
       {{{"A"}, {"A"}, {}}}},
      {"another one, told by a change of the device nodes",
       {Hid(1, u"A"), Hid(2, u"B")},
       DBT_DEVNODES_CHANGED,
       {{{"A", "B"}, {"B"}, {}}}},
      {"an unchanged list",
       {Hid(1, u"A"), Hid(2, u"B")},
       DBT_DEVICEARRIVAL,
       {}},
      {"the same devices listed in another order",
       {Hid(2, u"B"), Hid(1, u"A")},
       DBT_DEVICEARRIVAL,
       {}},
      {"a device removed",
       {Hid(2, u"B")},
       DBT_DEVICEREMOVECOMPLETE,
       {{{"B"}, {}, {"A"}}}},
      {"replugged with the same handle and a new name",
       {Hid(2, u"C")},
       DBT_DEVICEARRIVAL,
       {{{"C"}, {"C"}, {"B"}}}},
      {"the same name with a new handle",
       {Hid(3, u"C")},
       DBT_DEVICEARRIVAL,
       {{{"C"}, {"C"}, {"C"}}}},
      {"a message that changes no list",
       {Hid(3, u"C"), Hid(4, u"D")},
       DBT_DEVICEQUERYREMOVE,
       {}},
      {"the change it missed, with the next message",
       {Hid(3, u"C"), Hid(4, u"D")},
       DBT_DEVICEREMOVECOMPLETE,
       {{{"C", "D"}, {"D"}, {}}}},
      {"everything removed",
       {},
       DBT_DEVICEREMOVECOMPLETE,
       {{{}, {}, {"C", "D"}}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    user32_simulation::SetAttachedRawInputDevices(step.attached);
    SendDeviceMessage(step.event);
    EXPECT_EQ(TakeListEvents(), step.events);
  }
}

TEST_F(InputDevicesChannelTest, LooksAgainOnceWhenTheListHadTimeToSettle) {
  ASSERT_EQ(CallInputDevices("listen"), kEmptySuccess);
  TakeEvents();
  // Windows announces the device before it lists it.
  SendDeviceMessage(DBT_DEVICEARRIVAL);
  EXPECT_EQ(TakeEvents(), std::vector<Bytes>{});
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A")});
  Elapse(kLateLook - 1);
  EXPECT_EQ(TakeEvents(), std::vector<Bytes>{});
  // A later message starts the wait anew.
  SendDeviceMessage(DBT_DEVNODES_CHANGED);
  EXPECT_EQ(TakeListEvents(), (std::vector<ListEvent>{{{"A"}, {"A"}, {}}}));
  user32_simulation::SetAttachedRawInputDevices({});
  Elapse(kLateLook - 1);
  EXPECT_EQ(TakeEvents(), std::vector<Bytes>{});
  Elapse(1);
  EXPECT_EQ(TakeListEvents(), (std::vector<ListEvent>{{{}, {}, {"A"}}}));
  // Once: the timer is gone.
  EXPECT_TRUE(user32_simulation::WindowTimers().empty());
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A")});
  Elapse(10 * kLateLook);
  EXPECT_EQ(TakeEvents(), std::vector<Bytes>{});
}

TEST_F(InputDevicesChannelTest, TheTimerIsTheListsOwnOnTheWindow) {
  ASSERT_EQ(CallInputDevices("listen"), kEmptySuccess);
  TakeEvents();
  SendDeviceMessage(DBT_DEVICEARRIVAL);
  const std::vector<user32_simulation::WindowTimer> timers =
      user32_simulation::WindowTimers();
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].window, host_.window());
  EXPECT_EQ(timers[0].elapse, kLateLook);
  EXPECT_NE(timers[0].function, nullptr);
  // Its WM_TIMER goes to its function: the window's, of any id, is the
  // application's, and passes on.
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A")});
  EXPECT_EQ(SendWindowMessage(WM_TIMER, timers[0].id, 0), 0);
  EXPECT_EQ(SendWindowMessage(WM_TIMER, 1, 0), 0);
  EXPECT_EQ(TakeEvents(), std::vector<Bytes>{});
  EXPECT_EQ(user32_simulation::WindowTimers().size(), 1u);
  Elapse(kLateLook);
  EXPECT_EQ(TakeListEvents(), (std::vector<ListEvent>{{{"A"}, {"A"}, {}}}));
  EXPECT_TRUE(user32_simulation::WindowTimers().empty());
}

TEST_F(InputDevicesChannelTest, AnUnreadableListIsAnErrorAndTheStreamGoesOn) {
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A")});
  user32_simulation::FailNextGetRawInputDeviceList(ERROR_INVALID_PARAMETER);
  ASSERT_EQ(CallInputDevices("listen"), kEmptySuccess);
  EXPECT_EQ(TakeEvents(),
            std::vector<Bytes>{UnavailableEvent(ERROR_INVALID_PARAMETER)});
  // No list was sent yet: the first one is the whole list.
  SendDeviceMessage(DBT_DEVNODES_CHANGED);
  EXPECT_EQ(TakeListEvents(), (std::vector<ListEvent>{{{"A"}, {}, {}}}));
  user32_simulation::SetAttachedRawInputDevices({Hid(2, u"B")});
  user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  SendDeviceMessage(DBT_DEVICEARRIVAL);
  EXPECT_EQ(TakeEvents(),
            std::vector<Bytes>{UnavailableEvent(ERROR_NOT_ENOUGH_MEMORY)});
  // The next list read is compared with the last one sent.
  Elapse(kLateLook);
  EXPECT_EQ(TakeListEvents(), (std::vector<ListEvent>{{{"B"}, {"B"}, {"A"}}}));
}

TEST_F(InputDevicesChannelTest, ReadsEachDevicesStringsOnceAndKeepsThem) {
  const std::u16string name = u"\\\\?\\HID#VID_1209&PID_0001#0000#x";
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A")});
  hid_simulation::SetHidDevices(
      {{name, u"Sorvane", u"Sorvane Test HID", u"0001", std::nullopt}});
  ASSERT_EQ(CallInputDevices("listen"), kEmptySuccess);
  TakeEvents();
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A"), Hid(2, name)});
  SendDeviceMessage(DBT_DEVICEARRIVAL);
  const std::vector<Bytes> added = TakeEvents();
  ASSERT_EQ(added.size(), 1u);
  const size_t opens = hid_simulation::FileOpenCount();
  EXPECT_EQ(opens, 2u) << "each device opened once";
  // Its strings, as get_devices gives them.
  const EncodableValue listed =
      SuccessValue(Call(EncodeCall("get_devices", nullptr)));
  const auto& listed_devices = std::get<EncodableList>(listed);
  ASSERT_EQ(listed_devices.size(), 2u);
  const EncodableValue& device = listed_devices[1];
  EXPECT_EQ(std::get<EncodableMap>(device).at(EncodableValue("product")),
            EncodableValue("Sorvane Test HID"));
  const auto event_list = [](const Bytes& event, const char* key) {
    return std::get<EncodableMap>(SuccessValue(event)).at(EncodableValue(key));
  };
  EXPECT_EQ(event_list(added[0], "added"),
            EncodableValue(EncodableList{device}));
  // Looks at an unchanged list open nothing.
  SendDeviceMessage(DBT_DEVNODES_CHANGED);
  Elapse(kLateLook);
  EXPECT_EQ(hid_simulation::FileOpenCount(), opens + 2)
      << "only get_devices opened the devices";
  // Gone, the device can no longer be read, and is sent as it was.
  hid_simulation::SetHidDevices({});
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A")});
  SendDeviceMessage(DBT_DEVICEREMOVECOMPLETE);
  const std::vector<Bytes> removed = TakeEvents();
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(event_list(removed[0], "removed"),
            EncodableValue(EncodableList{device}));
  EXPECT_EQ(hid_simulation::OpenHandleCount(), 0u);
}

TEST_F(InputDevicesChannelTest, NobodyListeningNothingIsReadAndNoTimerRuns) {
  user32_simulation::SetAttachedRawInputDevices({Hid(1, u"A")});
  for (WPARAM event :
       {DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE, DBT_DEVNODES_CHANGED}) {
    SendDeviceMessage(event);
  }
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 0u);
  EXPECT_TRUE(user32_simulation::WindowTimers().empty());
  ASSERT_EQ(CallInputDevices("listen"), kEmptySuccess);
  ASSERT_EQ(CallInputDevices("cancel"), kEmptySuccess);
  TakeEvents();
  const size_t lists = user32_simulation::GetRawInputDeviceListCallCount();
  const size_t opens = hid_simulation::FileOpenCount();
  SendDeviceMessage(DBT_DEVICEARRIVAL);
  Elapse(kLateLook);
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), lists);
  EXPECT_EQ(hid_simulation::FileOpenCount(), opens);
  EXPECT_TRUE(user32_simulation::WindowTimers().empty());
  EXPECT_EQ(TakeEvents(), std::vector<Bytes>{});
}

TEST_F(InputDevicesChannelTest, CancelStopsTheTimer) {
  ASSERT_EQ(CallInputDevices("listen"), kEmptySuccess);
  SendDeviceMessage(DBT_DEVICEARRIVAL);
  ASSERT_EQ(user32_simulation::WindowTimers().size(), 1u);
  ASSERT_EQ(CallInputDevices("cancel"), kEmptySuccess);
  EXPECT_TRUE(user32_simulation::WindowTimers().empty());
}

TEST(InputDevicesTeardownTest, APluginThatGoesWhileListenedStopsItsTimer) {
  user32_simulation::Reset();
  {
    RegisteredPlugin plugin;
    ASSERT_EQ(plugin.host().DeliverMessage(plugin.registrar(), kInputDevices,
                                           EncodeCall("listen", nullptr)),
              kEmptySuccess);
    plugin.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
    ASSERT_EQ(user32_simulation::WindowTimers().size(), 1u);
    plugin.host().DestroyRegistrar(plugin.registrar());
    EXPECT_TRUE(user32_simulation::WindowTimers().empty());
  }
  user32_simulation::Reset();
}

}  // namespace
}  // namespace sorvane
