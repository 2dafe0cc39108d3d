#ifndef TEST_UNPLUGGED_TEST_DEVICE_H_
#define TEST_UNPLUGGED_TEST_DEVICE_H_

#include <gtest/gtest.h>
#include <test_device.h>

#include <string>

namespace sorvane {

// Unplugs a test device when created, in case a run that ended early or a
// person left it plugged in, and again when destroyed, whatever the test did.
// Declared before a test's windows, it unplugs before they exist, so that
// none is told of that removal, and after they are gone.
class UnpluggedTestDevice {
 public:
  // Unplugs `device` where it was left plugged in.
  explicit UnpluggedTestDevice(
      test_device::Device device = test_device::Device::kInterface)
      : device_(device) {
    std::string error;
    EXPECT_TRUE(test_device::Unplug(device_, &error)) << error;
  }
  // Unplugs what the test plugged in.
  ~UnpluggedTestDevice() {
    std::string error;
    EXPECT_TRUE(test_device::Unplug(device_, &error)) << error;
  }

  UnpluggedTestDevice(const UnpluggedTestDevice&) = delete;
  UnpluggedTestDevice& operator=(const UnpluggedTestDevice&) = delete;

 private:
  // The device to unplug.
  const test_device::Device device_;
};

}  // namespace sorvane

#endif  // TEST_UNPLUGGED_TEST_DEVICE_H_
