// Drives the watched device list with random steps: device tables of the
// simulated user32, with random HID strings, device messages, time passing,
// listen and cancel, and lists that cannot be read. An input is a sequence
// of steps, each an opcode byte and its operand bytes (zero when missing).
// Each event on sorvane/input_devices must list the attached devices, and
// say as added and removed what differs, by handle and name, from the list
// it sent last; nobody listening, nothing is sent and no timer runs.

#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>
#include <hid_simulation.h>
#include <user32_simulation.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "registered_plugin.h"

namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using sorvane_fuzz::Check;

// The names a device may have: short, long, and one that carries an
// instance id.
const std::u16string& NameOf(uint8_t index) {
  static const std::u16string kNames[] = {
      u"A", u"B", std::u16string(300, u'n'),
      uR"(\\?\HID#VID_1209&PID_0001#0000#{4d1e55b2-f16f-11cf-88cb-001111000030})"};
  return kNames[index % 4];
}

// Reads the input's bytes one at a time, zero past its end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // Returns whether bytes are left.
  bool more() const { return next_ < size_; }

  // Returns the next byte, or 0.
  uint8_t Byte() { return next_ < size_ ? data_[next_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
};

// A device as the list's events must tell it apart: by handle and name.
using Identity = std::pair<uintptr_t, std::string>;

// Returns `identities`' names, sorted.
std::vector<std::string> SortedNames(const std::vector<Identity>& identities) {
  std::vector<std::string> names;
  for (const Identity& identity : identities) {
    names.push_back(identity.second);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Returns the devices of `from` that `other` lacks, as many times as `from`
// has them more often.
std::vector<Identity> Missing(std::vector<Identity> from,
                              std::vector<Identity> other) {
  std::sort(from.begin(), from.end());
  std::sort(other.begin(), other.end());
  std::vector<Identity> missing;
  std::set_difference(from.begin(), from.end(), other.begin(), other.end(),
                      std::back_inserter(missing));
  return missing;
}

// Returns the names in the list of devices' maps at `key` of `event`; checks
// that it is one.
std::vector<std::string> NamesAt(const EncodableMap& event, const char* key) {
  const auto found = event.find(EncodableValue(key));
  Check(found != event.end(), "an event without one of its lists");
  const auto* list = std::get_if<EncodableList>(&found->second);
  Check(list != nullptr, "an event's list is no list");
  std::vector<std::string> names;
  for (const EncodableValue& device : *list) {
    const auto* map = std::get_if<EncodableMap>(&device);
    Check(map != nullptr && map->size() == 12,
          "a device of an event is no map of twelve keys");
    const auto* name =
        std::get_if<std::string>(&map->at(EncodableValue("name")));
    Check(name != nullptr, "a device of an event has no name");
    names.push_back(*name);
  }
  return names;
}

// Returns `name` as the plugin writes it, in UTF-8; the names are ASCII.
std::string Utf8(const std::u16string& name) {
  return std::string(name.begin(), name.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  user32_simulation::Reset();
  hid_simulation::Reset();
  Reader input(data, size);
  bool listening = false;
  // The devices of the last list sent since the listen, if any.
  std::optional<std::vector<Identity>> last;
  // What is attached, as the plugin lists it.
  std::vector<Identity> attached;
  {
    sorvane::RegisteredPlugin plugin;
    for (int step = 0; step < 64 && input.more(); ++step) {
      const uint8_t opcode = input.Byte();
      switch (opcode % 6) {
        case 0: {
          std::vector<user32_simulation::RawInputDevice> devices;
          std::vector<hid_simulation::HidDevice> strings;
          attached.clear();
          const uint8_t count = input.Byte() % 6;
          for (uint8_t index = 0; index < count; ++index) {
            // Unique within the table, as Windows' are; a later table may
            // give one again.
            const uintptr_t handle = index * 4u + input.Byte() % 4 + 1;
            const std::u16string& name = NameOf(input.Byte());
            const DWORD type = input.Byte() % 4;
            const uint8_t length = input.Byte();
            devices.push_back(user32_simulation::MakeRawInputDevice(
                handle, type, name, 0x1209, 0x0001));
            strings.push_back({name, std::u16string(length, u'm'),
                               std::u16string(length / 2, u'p'), u"",
                               length % 3 == 0
                                   ? std::optional<DWORD>(ERROR_ACCESS_DENIED)
                                   : std::nullopt});
            // Of another type, a device is left out.
            if (type <= RIM_TYPEHID) {
              attached.emplace_back(handle, Utf8(name));
            }
          }
          user32_simulation::SetAttachedRawInputDevices(std::move(devices));
          hid_simulation::SetHidDevices(std::move(strings));
          break;
        }
        case 1: {
          const WPARAM events[] = {DBT_DEVICEARRIVAL, DBT_DEVICEREMOVECOMPLETE,
                                   DBT_DEVNODES_CHANGED, DBT_DEVICEQUERYREMOVE};
          plugin.SendWindowMessage(WM_DEVICECHANGE, events[input.Byte() % 4],
                                   0);
          break;
        }
        case 2:
          user32_simulation::AdvanceClock(uint64_t{input.Byte()} * 20);
          plugin.host().RunDueTimers();
          break;
        case 3:
          plugin.host().DeliverMessage(plugin.registrar(),
                                       "sorvane/input_devices",
                                       sorvane::EncodeCall("listen", nullptr));
          listening = true;
          last.reset();
          break;
        case 4:
          plugin.host().DeliverMessage(plugin.registrar(),
                                       "sorvane/input_devices",
                                       sorvane::EncodeCall("cancel", nullptr));
          listening = false;
          last.reset();
          break;
        default:
          user32_simulation::FailNextGetRawInputDeviceList(input.Byte() + 1);
          break;
      }
      const std::vector<engine_host::SentMessage> sent =
          plugin.host().sent_messages(plugin.registrar());
      plugin.host().ClearSentMessages(plugin.registrar());
      size_t events = 0;
      for (const engine_host::SentMessage& message : sent) {
        if (message.channel != "sorvane/input_devices") {
          continue;
        }
        ++events;
        Check(listening, "an event while nobody listens");
        Check(!message.bytes.empty(), "an empty event");
        if (message.bytes[0] == 0x01) {
          continue;
        }
        std::unique_ptr<EncodableValue> value =
            flutter::StandardMessageCodec::GetInstance().DecodeMessage(
                message.bytes.data() + 1, message.bytes.size() - 1);
        const auto* event =
            value ? std::get_if<EncodableMap>(value.get()) : nullptr;
        Check(
            message.bytes[0] == 0x00 && event != nullptr && event->size() == 3,
            "an event that is no map of three lists");
        std::vector<std::string> listed;
        for (const Identity& device : attached) {
          listed.push_back(device.second);
        }
        Check(NamesAt(*event, "devices") == listed,
              "an event's devices are not those attached, in order");
        std::vector<std::string> added = NamesAt(*event, "added");
        std::vector<std::string> removed = NamesAt(*event, "removed");
        std::sort(added.begin(), added.end());
        std::sort(removed.begin(), removed.end());
        if (last) {
          Check(added == SortedNames(Missing(attached, *last)),
                "an event's added devices are not the new ones");
          Check(removed == SortedNames(Missing(*last, attached)),
                "an event's removed devices are not the gone ones");
          Check(!added.empty() || !removed.empty(),
                "an event of a list that did not change");
        } else {
          Check(added.empty() && removed.empty(),
                "a first event with devices added or removed");
        }
        last = attached;
      }
      Check(events <= 1, "more than one event for one step");
      const size_t timers = user32_simulation::WindowTimers().size();
      Check(timers <= 1, "more than one timer");
      Check(listening || timers == 0, "a timer while nobody listens");
      Check(hid_simulation::OpenHandleCount() == 0, "a device left open");
    }
  }
  Check(user32_simulation::WindowTimers().empty(),
        "a timer left behind by the plugin");
  return 0;
}
