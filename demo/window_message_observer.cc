/*
 * Listens in on the top-level window through a delegate of its own. For each message, Observe()
 * prints it if it is of interest, stores the device interface it names, then drains the host's
 * sent messages into `on_sent_`. The stored interface waits for TakeDeviceInterface().
 */
#include "window_message_observer.h"

#include <dbt.h>

#include <utility>

namespace sorvane_demo {

WindowMessageObserver::WindowMessageObserver(DemoHost& host,
                                             SentMessageHandler on_sent)
    : host_(host),
      on_sent_(std::move(on_sent)),
      registrar_(host.engine().CreateRegistrar()) {
  FlutterDesktopPluginRegistrarRegisterTopLevelWindowProcDelegate(
      registrar_, &WindowMessageObserver::Observe, this);
}

WindowMessageObserver::~WindowMessageObserver() {
  // Unregistered while the registrar still exists, so that no later message reaches a destroyed
  // observer.
  FlutterDesktopPluginRegistrarUnregisterTopLevelWindowProcDelegate(
      registrar_, &WindowMessageObserver::Observe);
  host_.engine().DestroyRegistrar(registrar_);
}

std::optional<DeviceInterface> WindowMessageObserver::TakeDeviceInterface() {
  // Moving the value out alone would leave the optional engaged; the exchange makes a second call
  // return nullopt.
  return std::exchange(device_interface_, std::nullopt);
}

// static
bool WindowMessageObserver::Observe(HWND /*window*/, UINT message,
                                    WPARAM wparam, LPARAM lparam,
                                    void* user_data, LRESULT* /*result*/) {
  auto* observer = static_cast<WindowMessageObserver*>(user_data);
  if (message == WM_ACTIVATE || message == WM_DEVICECHANGE) {
    PrintWindowMessage(observer->host_.out(), message, wparam, lparam);
  }
  if (message == WM_DEVICECHANGE &&
      (wparam == DBT_DEVICEARRIVAL || wparam == DBT_DEVICEREMOVECOMPLETE)) {
    std::optional<DeviceInterface> device_interface =
        ReadDeviceInterface(reinterpret_cast<const DEV_BROADCAST_HDR*>(lparam));
    // A broadcast that yields no interface leaves an earlier one in place.
    if (device_interface.has_value()) {
      observer->device_interface_ = std::move(device_interface);
    }
  }
  // Comes after the interface is stored, so that it can be taken once the handler has run.
  for (const PluginMessage& sent : observer->host_.TakeSentMessages()) {
    observer->on_sent_(sent);
  }
  observer->host_.out().flush();
  return false;
}

}  // namespace sorvane_demo
