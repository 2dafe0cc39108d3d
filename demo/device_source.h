#ifndef DEMO_DEVICE_SOURCE_H_
#define DEMO_DEVICE_SOURCE_H_

#include <string>

namespace sorvane_demo {

// Returns the line that says where the device count and the device events
// come from. Off Windows it first attaches devices to the simulated user32.
std::string SetUpDeviceSource();

}  // namespace sorvane_demo

#endif  // DEMO_DEVICE_SOURCE_H_
