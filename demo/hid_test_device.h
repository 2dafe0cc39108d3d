#ifndef DEMO_HID_TEST_DEVICE_H_
#define DEMO_HID_TEST_DEVICE_H_

#include <cstdint>

namespace sorvane_demo {

// The HID test device as Windows describes it while it is plugged in: its
// vendor and product ids, which its interface's name carries too, and the
// usage page and usage of its top-level collection.
inline constexpr int32_t kHidTestDeviceVendorId = 0x1209;
inline constexpr int32_t kHidTestDeviceProductId = 0x0001;
inline constexpr int32_t kHidTestDeviceUsagePage = 0xFF00;
inline constexpr int32_t kHidTestDeviceUsage = 1;

}  // namespace sorvane_demo

#endif  // DEMO_HID_TEST_DEVICE_H_
