#include <windows.h>

#include <new>
#include <utility>

#include "sorvane_plugin.h"

namespace sorvane {

void SorvanePlugin::ReplyWithDeviceCount(
    std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
  try {
    UINT device_count = 0;
    if (GetRawInputDeviceList(nullptr, &device_count,
                              sizeof(RAWINPUTDEVICELIST)) ==
        static_cast<UINT>(-1)) {
      ReplyDeviceListUnavailable(*result, GetLastError());
      return;
    }
    result->Success(
        flutter::EncodableValue(static_cast<int32_t>(device_count)));
  } catch (const std::bad_alloc&) {
    // Out of memory the reply cannot be encoded; the empty reply needs none,
    // and it still leaves no call unanswered.
    result->NotImplemented();
  }
}

}  // namespace sorvane
