#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstring>
#include <new>

#include "channel_names.h"
#include "device_change_event.h"
#include "encodable_values.h"
#include "sorvane_plugin.h"

namespace sorvane {

// How a WM_DEVICECHANGE event is forwarded; one of the two constants below.
struct ForwardedChange {
  // The method invoked on "sorvane".
  const char* method;
  // The value of kChangeKey in the event.
  const char* change;
};

namespace {

// Asks Windows to tell `window` of the arrival and removal of device
// interfaces of every class. The handle is not kept: the registration lasts
// as long as the window.
void RegisterForDeviceInterfaceNotifications(HWND window) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter;
  // Zeroes the padding too: Windows reads the whole structure.
  std::memset(&filter, 0, sizeof(filter));
  filter.dbcc_size = sizeof(filter);
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  RegisterDeviceNotificationW(
      window, &filter,
      DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
}

// Forwards a device arrival.
constexpr ForwardedChange kArrival = {kDeviceAddedMethod, kAddedChange};

// Forwards a completed device removal.
constexpr ForwardedChange kRemoval = {kDeviceRemovedMethod, kRemovedChange};

// Returns how a WM_DEVICECHANGE event is forwarded, or null for an event that
// is not.
const ForwardedChange* ForwardedChangeOf(WPARAM event) {
  switch (event) {
    case DBT_DEVICEARRIVAL:
      return &kArrival;
    case DBT_DEVICEREMOVECOMPLETE:
      return &kRemoval;
    default:
      return nullptr;
  }
}

// Returns whether the WM_DEVICECHANGE `event` may come with a change of the
// raw input device list: an arrival, a completed removal, or a change of the
// device nodes, which comes without a broadcast.
bool ChangesTheDeviceList(WPARAM event) {
  return event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE ||
         event == DBT_DEVNODES_CHANGED;
}

}  // namespace

void SorvanePlugin::OnFirstActivation(HWND window) {
  // Set first, so that an activation during the call registers nothing more;
  // a failed registration is not retried.
  device_notifications_registered = true;
  RegisterForDeviceInterfaceNotifications(window);
}

void SorvanePlugin::OnDeviceChange(HWND window, WPARAM event, LPARAM data) {
  const ForwardedChange* forwarded = ForwardedChangeOf(event);
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
  if (forwarded != nullptr && header != nullptr) {
    SendDeviceChange(window, *forwarded, *header);
  } else if (input_devices.listening() && ChangesTheDeviceList(event)) {
    input_devices.OnDeviceMessage(window);
  }
}

void SorvanePlugin::SendDeviceChange(HWND window,
                                     const ForwardedChange& forwarded,
                                     const DEV_BROADCAST_HDR& header) {
  try {
    channel->InvokeMethod(forwarded.method,
                          std::make_unique<flutter::EncodableValue>(
                              static_cast<int32_t>(header.dbch_devicetype)));
  } catch (const std::bad_alloc&) {
    // Lost like a notification the engine could not deliver.
  }
  // With nobody listening, nothing more of the broadcast is read.
  if (device_changes_sink) {
    SendDeviceChangeEvent(forwarded.change, header);
  }
  // Nor the list.
  if (input_devices.listening()) {
    input_devices.OnDeviceMessage(window);
  }
}

void SorvanePlugin::SendDeviceChangeEvent(const char* change,
                                          const DEV_BROADCAST_HDR& header) {
  try {
    device_changes_sink->Success(
        ValueHolding(DeviceChangeEvent(change, header)));
  } catch (const std::bad_alloc&) {
    // Lost like a notification the engine could not deliver.
  }
}

}  // namespace sorvane
