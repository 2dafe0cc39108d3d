#ifndef SRC_DEVICE_CHANGE_EVENT_H_
#define SRC_DEVICE_CHANGE_EVENT_H_

#include <flutter/encodable_value.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <dbt.h>

namespace sorvane {

// Returns the event that tells the Dart side of the broadcast at `header`,
// with `change` (kAddedChange or kRemovedChange): the change and the device
// type, and what the broadcast's type holds when its dbch_size covers that
// type's fixed part. Reads nothing of the broadcast beyond dbch_size but
// dbch_devicetype. Throws std::bad_alloc when out of memory.
flutter::EncodableMap DeviceChangeEvent(const char* change,
                                        const DEV_BROADCAST_HDR& header);

}  // namespace sorvane

#endif  // SRC_DEVICE_CHANGE_EVENT_H_
