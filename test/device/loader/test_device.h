#ifndef PLATFORM_TEST_DEVICE_LOADER_TEST_DEVICE_H_
#define PLATFORM_TEST_DEVICE_LOADER_TEST_DEVICE_H_

// Plugs a test device in and out of this Windows system, so that Windows
// announces the arrival and the removal of a device interface to the windows
// that registered for them, as it does for a real device. The device is the
// driver sorvane_test_device.sys, which must lie beside the running
// executable. Both calls need the rights of an administrator. Windows sends
// its announcements from another process once the call has returned; a window
// gets them while its thread runs its messages.

#include <string>

namespace test_device {

// Plugs the test device in: installs its driver as a kernel-driver service and
// starts it, which makes Windows announce the arrival of its device interface.
// Returns false, with what failed in `error`, on failure.
bool Plug(std::string* error);

// Unplugs the test device: stops and deletes the service, which makes Windows
// announce the removal of its device interface. Succeeds when it was not
// plugged in. Returns false, with what failed in `error`, on failure.
bool Unplug(std::string* error);

}  // namespace test_device

#endif  // PLATFORM_TEST_DEVICE_LOADER_TEST_DEVICE_H_
