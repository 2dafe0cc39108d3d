#include <windows.h>

#include <new>
#include <string_view>
#include <utility>

#include "channel_names.h"
#include "sorvane_plugin.h"

namespace sorvane {

void SorvanePlugin::HandleMethodCall(
    const flutter::MethodCall<flutter::EncodableValue>& call,
    std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
  // Method names are compared byte for byte, case-sensitive.
  const std::string_view method(call.method_name());
  if (method == kGetDevicesCountMethod) {
    ReplyWithDeviceCount(std::move(result));
  } else if (method == kGetDevicesMethod) {
    ReplyWithDeviceList(std::move(result));
  } else {
    result->NotImplemented();
  }
}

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

// static
void SorvanePlugin::ReplyDeviceListUnavailable(
    flutter::MethodResult<flutter::EncodableValue>& result, DWORD error_code) {
  result.Error(kDeviceListUnavailableError, kDeviceListUnavailableMessage,
               flutter::EncodableValue(static_cast<int32_t>(error_code)));
}

}  // namespace sorvane
