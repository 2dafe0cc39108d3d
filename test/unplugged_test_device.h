#ifndef TEST_UNPLUGGED_TEST_DEVICE_H_
#define TEST_UNPLUGGED_TEST_DEVICE_H_

#include <gtest/gtest.h>
#include <test_device.h>

#include <string>

namespace sorvane {

// Unplugs the test device when created, in case a run that ended early or a
// person left it plugged in, and again when destroyed, whatever the test did.
// Declared before a test's windows, it unplugs before they exist, so that
// none is told of that removal, and after they are gone.
class UnpluggedTestDevice {
 public:
  // Unplugs what was left plugged in.
  UnpluggedTestDevice() {
    std::string error;
    EXPECT_TRUE(test_device::Unplug(&error)) << error;
  }
  // Unplugs what the test plugged in.
  ~UnpluggedTestDevice() {
    std::string error;
    EXPECT_TRUE(test_device::Unplug(&error)) << error;
  }

  UnpluggedTestDevice(const UnpluggedTestDevice&) = delete;
  UnpluggedTestDevice& operator=(const UnpluggedTestDevice&) = delete;
};

}  // namespace sorvane

#endif  // TEST_UNPLUGGED_TEST_DEVICE_H_
