#include <cstddef>
#include <new>
#include <optional>
#include <utility>

#include "encodable_values.h"
#include "raw_input_devices.h"
#include "sorvane_plugin.h"

namespace sorvane {

void SorvanePlugin::ReplyWithDeviceList(
    std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
  try {
    RawInputDeviceList list;
    if (const std::optional<DWORD> error_code = list.Read()) {
      ReplyDeviceListUnavailable(*result, *error_code);
      return;
    }
    flutter::EncodableList devices;
    devices.reserve(list.size());
    ListedDevice device;
    for (size_t index = 0; index < list.size(); ++index) {
      if (list.ReadDevice(index, &device)) {
        devices.push_back(
            ValueHolding(DescribeDevice(device, device_properties)));
      }
    }
    result->Success(ValueHolding(std::move(devices)));
  } catch (const std::bad_alloc&) {
    // As for a count request: the empty reply needs no memory, and it still
    // leaves no call unanswered.
    result->NotImplemented();
  }
}

}  // namespace sorvane
