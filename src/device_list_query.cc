#include <new>
#include <utility>

#include "encodable_values.h"
#include "raw_input_devices.h"
#include "sorvane_plugin.h"

namespace sorvane {

void SorvanePlugin::ReplyWithDeviceList(
    std::unique_ptr<flutter::MethodResult<flutter::EncodableValue>> result) {
  try {
    RawInputDeviceListing listing = ListRawInputDevices();
    if (listing.error_code) {
      ReplyDeviceListUnavailable(*result, *listing.error_code);
      return;
    }
    flutter::EncodableList devices;
    devices.reserve(listing.devices.size());
    for (const ListedDevice& device : listing.devices) {
      devices.push_back(
          ValueHolding(DescribeDevice(device, device_properties)));
    }
    result->Success(ValueHolding(std::move(devices)));
  } catch (const std::bad_alloc&) {
    // As for a count request: the empty reply needs no memory, and it still
    // leaves no call unanswered.
    result->NotImplemented();
  }
}

}  // namespace sorvane
