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

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_LIST_PROBLEM_H_
