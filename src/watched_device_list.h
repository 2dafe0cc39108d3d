#ifndef SRC_WATCHED_DEVICE_LIST_H_
#define SRC_WATCHED_DEVICE_LIST_H_

#include <flutter/encodable_value.h>
#include <flutter/event_sink.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device_properties.h"

namespace sorvane {

// The raw input device list while the Dart side listens to it: it sends the
// whole list on listen, then, whenever the list differs from the one last
// sent, the list with the devices added and removed. It looks again after
// each device message of the window and once more, by a timer of its own on
// the window, when the list has had time to settle. The timer's WM_TIMER goes
// to a function of the list's, in place of the window procedure, so that no
// window message costs the window's handlers more. Not copyable.
class WatchedDeviceList {
 public:
  // How long after the last device message the late look comes: Windows
  // updates its raw input list a moment after it announces a device, Wine 8
  // at most every 2 s.
  static constexpr UINT kLateLookMilliseconds = 2500;

  // Reads devices' properties through `properties`, which outlives it.
  explicit WatchedDeviceList(DevicePropertyReader* properties);
  // Stops the timer.
  ~WatchedDeviceList();

  WatchedDeviceList(const WatchedDeviceList&) = delete;
  WatchedDeviceList& operator=(const WatchedDeviceList&) = delete;

  // Called when the Dart side listens: keeps `sink` and sends it the whole
  // list.
  void Listen(
      std::unique_ptr<flutter::EventSink<flutter::EncodableValue>> sink);

  // Called when the Dart side cancels: drops the sink, the last list and the
  // timer.
  void Cancel();

  // Returns whether the Dart side listens.
  bool listening() const { return sink_ != nullptr; }

  // Called, while listening, for a WM_DEVICECHANGE of `window` that may have
  // changed the list: looks now, and starts the late look anew.
  void OnDeviceMessage(HWND window);

 private:
  // Called with the WM_TIMER of the timer `timer_id` of `window`, the address
  // of the list that started it: makes the late look.
  static void CALLBACK OnLateLook(HWND window, UINT message, UINT_PTR timer_id,
                                  DWORD time);

  // A device of the last list sent, with its map as sent.
  struct WatchedDevice {
    HANDLE handle;
    std::basic_string<WCHAR> name;
    flutter::EncodableValue map;
  };

  // Reads the list and sends what changed, or the error of a list that
  // cannot be read. Out of memory, the event is lost and the last list stays.
  void Look();

  // Returns the id of the timer: the object's address, which no application
  // picks.
  UINT_PTR timer_id() const { return reinterpret_cast<UINT_PTR>(this); }

  // Stops the timer, if it runs.
  void StopTimer();

  // Reads the devices' properties; outlives the list.
  DevicePropertyReader* properties_;
  // Where the events go while the Dart side listens; else null.
  std::unique_ptr<flutter::EventSink<flutter::EncodableValue>> sink_;
  // The list last sent; nothing before the first since the listen.
  std::optional<std::vector<WatchedDevice>> last_;
  // The window the timer runs on; null while it does not run.
  HWND timer_window_ = nullptr;
};

}  // namespace sorvane

#endif  // SRC_WATCHED_DEVICE_LIST_H_
