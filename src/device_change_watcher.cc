#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

#include <cstring>
#include <new>

#include "channel_names.h"
#include "sorvane_plugin.h"

namespace sorvane {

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

// Returns the method that forwards a WM_DEVICECHANGE event, or null for an
// event that is not forwarded.
const char* DeviceChangeMethod(WPARAM event) {
  switch (event) {
    case DBT_DEVICEARRIVAL:
      return kDeviceAddedMethod;
    case DBT_DEVICEREMOVECOMPLETE:
      return kDeviceRemovedMethod;
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<LRESULT> SorvanePlugin::HandleWindowProc(HWND window,
                                                       UINT message,
                                                       WPARAM wparam,
                                                       LPARAM lparam) {
  // Empty on every path, so that the message goes on to later handlers.
  std::optional<LRESULT> result;
  switch (message) {
    case WM_ACTIVATE:
      if (!device_notifications_registered) {
        // Set first, so that an activation during the call registers nothing
        // more; a failed registration is not retried.
        device_notifications_registered = true;
        RegisterForDeviceInterfaceNotifications(window);
      }
      break;
    case WM_DEVICECHANGE: {
      const char* method = DeviceChangeMethod(wparam);
      const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lparam);
      if (method != nullptr && header != nullptr) {
        SendDeviceChange(method, header->dbch_devicetype);
      }
      break;
    }
  }
  return result;
}

void SorvanePlugin::SendDeviceChange(const char* method, DWORD device_type) {
  try {
    channel->InvokeMethod(method, std::make_unique<flutter::EncodableValue>(
                                      static_cast<int32_t>(device_type)));
  } catch (const std::bad_alloc&) {
    // Lost like a notification the engine could not deliver.
  }
}

}  // namespace sorvane
