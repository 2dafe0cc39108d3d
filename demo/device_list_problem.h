#ifndef DEMO_DEVICE_LIST_PROBLEM_H_
#define DEMO_DEVICE_LIST_PROBLEM_H_

#include <cstddef>
#include <optional>
#include <string>

#include "message_log.h"

namespace sorvane_demo {

// Returns what is wrong with `reply`, the reply to get_devices, or an empty
// string: it is a success with a list of `count` devices, each a map of all
// six keys with a value of its kind.
std::string DeviceListProblem(const std::optional<Bytes>& reply, size_t count);

// Returns what is wrong with `reply`, the reply to get_devices, or an empty
// string: when `listed`, it lists the device named `name` as the HID test
// device, with its type, ids and usages; otherwise it does not list it.
std::string HidTestDeviceListProblem(const std::optional<Bytes>& reply,
                                     const std::string& name, bool listed);

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_LIST_PROBLEM_H_
