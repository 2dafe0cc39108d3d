#include "watched_device_list.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "channel_names.h"
#include "encodable_values.h"
#include "raw_input_devices.h"

namespace sorvane {

WatchedDeviceList::WatchedDeviceList(DevicePropertyReader* properties)
    : properties_(properties) {}

WatchedDeviceList::~WatchedDeviceList() { StopTimer(); }

void WatchedDeviceList::Listen(
    std::unique_ptr<flutter::EventSink<flutter::EncodableValue>> sink) {
  sink_ = std::move(sink);
  last_.reset();
  Look();
}

void WatchedDeviceList::Cancel() {
  StopTimer();
  last_.reset();
  sink_.reset();
}

void WatchedDeviceList::OnDeviceMessage(HWND window) {
  Look();
  if (timer_window_ != nullptr && timer_window_ != window) {
    StopTimer();
  }
  // Started anew by each message, so that it comes that long after the last.
  if (SetTimer(window, timer_id(), kLateLookMilliseconds, &OnLateLook) != 0) {
    timer_window_ = window;
  }
}

// static
void CALLBACK WatchedDeviceList::OnLateLook(HWND window, UINT,
                                            UINT_PTR timer_id, DWORD) {
  auto* list = reinterpret_cast<WatchedDeviceList*>(timer_id);
  if (window != list->timer_window_) {
    return;
  }
  // Once: a list that changes later comes with a device message of its own.
  list->StopTimer();
  list->Look();
}

void WatchedDeviceList::StopTimer() {
  if (timer_window_ != nullptr) {
    KillTimer(timer_window_, timer_id());
    timer_window_ = nullptr;
  }
}

void WatchedDeviceList::Look() {
  try {
    RawInputDeviceList list;
    if (const std::optional<DWORD> error_code = list.Read()) {
      sink_->Error(kDeviceListUnavailableError, kDeviceListUnavailableMessage,
                   flutter::EncodableValue(static_cast<int32_t>(*error_code)));
      return;
    }
    // A device of the last list is the same one when both its handle and its
    // name are: Windows gives a handle again after a replug.
    const std::vector<WatchedDevice> none;
    const std::vector<WatchedDevice>& last = last_ ? *last_ : none;
    std::vector<bool> kept(last.size(), false);
    std::vector<WatchedDevice> devices;
    devices.reserve(list.size());
    flutter::EncodableList added;
    ListedDevice listed;
    for (size_t index = 0; index < list.size(); ++index) {
      if (!list.ReadDevice(index, &listed)) {
        continue;
      }
      size_t match = 0;
      while (match < last.size() &&
             (kept[match] || last[match].handle != listed.handle ||
              last[match].name != listed.name)) {
        ++match;
      }
      if (match < last.size()) {
        kept[match] = true;
        devices.push_back({listed.handle, std::basic_string<WCHAR>(listed.name),
                           last[match].map});
        continue;
      }
      // Read once, and kept with the list, so that a look at an unchanged
      // list opens no device.
      flutter::EncodableValue map =
          ValueHolding(DescribeDevice(listed, *properties_));
      if (last_) {
        added.push_back(map);
      }
      devices.push_back({listed.handle, std::basic_string<WCHAR>(listed.name),
                         std::move(map)});
    }
    flutter::EncodableList removed;
    for (size_t index = 0; index < last.size(); ++index) {
      if (!kept[index]) {
        removed.push_back(last[index].map);
      }
    }
    if (last_ && added.empty() && removed.empty()) {
      return;
    }
    // The maps themselves go into the event, and back once it is sent; lost
    // with it, they are not missed, as the last list stays.
    flutter::EncodableList listed_maps;
    listed_maps.reserve(devices.size());
    for (WatchedDevice& device : devices) {
      listed_maps.push_back(std::move(device.map));
    }
    flutter::EncodableMap event;
    event.emplace(flutter::EncodableValue(kDevicesKey),
                  ValueHolding(std::move(listed_maps)));
    event.emplace(flutter::EncodableValue(kAddedDevicesKey),
                  ValueHolding(std::move(added)));
    event.emplace(flutter::EncodableValue(kRemovedDevicesKey),
                  ValueHolding(std::move(removed)));
    flutter::EncodableValue event_value = ValueHolding(std::move(event));
    sink_->Success(event_value);
    auto& sent_maps = std::get<flutter::EncodableList>(
        std::get<flutter::EncodableMap>(event_value)
            .at(flutter::EncodableValue(kDevicesKey)));
    for (size_t index = 0; index < devices.size(); ++index) {
      devices[index].map = std::move(sent_maps[index]);
    }
    last_ = std::move(devices);
  } catch (const std::bad_alloc&) {
    // The event is lost; the last list stays, so that the next event still
    // says what changed since it.
  }
}

}  // namespace sorvane
