// The simulated user32: argument validation as Windows does it, and the
// control side that tests set and read it through.

#include <dbt.h>
#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Stands in for a last error no call of a case should leave.
constexpr DWORD kUntouchedError = 12345;
// The cast keeps comparisons with the UINT result unsigned on both sides; the value is 4294967295,
// far above any device count used here.
constexpr UINT kFailure = static_cast<UINT>(-1);

// The simulation's state outlives a single test, so the fixture resets it on both sides of each
// one. The parameterized fixtures below derive from it to get the same clean start.
class User32SimulationTest : public ::testing::Test {
 protected:
  User32SimulationTest() {
    user32_simulation::Reset();
    // Must follow Reset(), which sets the last error to ERROR_SUCCESS and would wipe this marker.
    SetLastError(kUntouchedError);
  }
  ~User32SimulationTest() override { user32_simulation::Reset(); }
};

// One call of GetRawInputDeviceList and what it gives.
struct DeviceListCase {
  const char* name;
  UINT attached;
  bool pass_list;
  bool pass_count;
  // The count passed in: the capacity of the list.
  UINT count_in;
  // The size of one entry as the caller states it, not the size of the whole list.
  UINT size;
  UINT expected_result;
  // What the count variable holds after the call; not checked when pass_count is false.
  UINT expected_count;
  DWORD expected_error;
};

constexpr UINT kEntrySize = sizeof(RAWINPUTDEVICELIST);

// The count is written only when the list is null or too small. With 3 devices, a capacity of 2
// fails and the count becomes 3, while a capacity of 5 returns 3 and leaves the count at 5. A
// wrong entry size also leaves it alone, so 7 stays 7.
const DeviceListCase kDeviceListCases[] = {
    {"NullListGivesTheCount", 3, false, true, 0, kEntrySize, 0, 3,
     kUntouchedError},
    {"NullListAndNoDevices", 0, false, true, 9, kEntrySize, 0, 0,
     kUntouchedError},
    {"NullCountPointer", 3, false, false, 0, kEntrySize, kFailure, 0,
     ERROR_NOACCESS},
    {"EntrySizeTooSmall", 3, false, true, 7, 8, kFailure, 7,
     ERROR_INVALID_PARAMETER},
    {"EntrySizeTooLarge", 3, true, true, 3, kEntrySize + 8, kFailure, 3,
     ERROR_INVALID_PARAMETER},
    {"ListTooSmall", 3, true, true, 2, kEntrySize, kFailure, 3,
     ERROR_INSUFFICIENT_BUFFER},
    {"ListExactlyLargeEnough", 3, true, true, 3, kEntrySize, 3, 3,
     kUntouchedError},
    {"ListLarger", 3, true, true, 5, kEntrySize, 3, 5, kUntouchedError},
};

class DeviceListTest : public User32SimulationTest,
                       public ::testing::WithParamInterface<DeviceListCase> {};

TEST_P(DeviceListTest, ValidatesAsWindowsDoes) {
  const DeviceListCase& c = GetParam();
  user32_simulation::SetAttachedRawInputDeviceCount(c.attached);
  // Eight entries exceed the largest capacity passed with a list, 5, so a write slightly past that
  // capacity still lands in the vector and is noticed. The type 99 is none of the RIM_TYPE values
  // and marks an entry as unwritten.
  std::vector<RAWINPUTDEVICELIST> list(8, RAWINPUTDEVICELIST{nullptr, 99});
  UINT count = c.count_in;

  const UINT result =
      GetRawInputDeviceList(c.pass_list ? list.data() : nullptr,
                            c.pass_count ? &count : nullptr, c.size);

  EXPECT_EQ(result, c.expected_result);
  if (c.pass_count) {
    EXPECT_EQ(count, c.expected_count);
  }
  EXPECT_EQ(GetLastError(), c.expected_error);
  // kFailure taken as a number would make every entry count as filled. Mapping it to 0 demands
  // that a failed call writes no entry at all, even in ListTooSmall, where two would have fitted.
  const UINT filled = result == kFailure ? 0 : result;
  for (UINT index = 0; index < list.size(); ++index) {
    if (index < filled) {
      EXPECT_NE(list[index].hDevice, nullptr);
      EXPECT_EQ(list[index].dwType, static_cast<DWORD>(RIM_TYPEHID));
      if (index > 0) {
        EXPECT_NE(list[index].hDevice, list[index - 1].hDevice);
      }
    } else {
      EXPECT_EQ(list[index].dwType, 99u) << "entry " << index << " touched";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    GetRawInputDeviceList, DeviceListTest,
    ::testing::ValuesIn(kDeviceListCases),
    [](const ::testing::TestParamInfo<DeviceListCase>& info) {
      // GoogleTest needs these names to be unique within the suite and free of spaces and
      // punctuation.
      return info.param.name;
    });

// A device-interface filter whose size field says `size`.
DEV_BROADCAST_DEVICEINTERFACE_W FilterOfSize(DWORD size) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter;
  // Fills the fields not set below with a nonzero pattern, so that bytes the simulation copied can
  // be told from the zeros it pads with. It has to run before the assignments, or it would
  // overwrite them.
  std::memset(&filter, 0xAB, sizeof(filter));
  filter.dbcc_size = size;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  return filter;
}

// One call of RegisterDeviceNotificationW and how it ends.
struct RegistrationCase {
  const char* name;
  bool pass_recipient;
  bool pass_filter;
  // Goes into dbcc_size only; the filter object itself is 32 bytes in every row.
  DWORD filter_size;
  DWORD flags;
  // ERROR_SUCCESS when the call succeeds.
  DWORD expected_error;
};

// Sizes 11 and 12 sit on either side of the 12-byte DEV_BROADCAST_HDR, the smallest filter
// accepted. The flag rows use bits outside 0x1 and 0x4, once alone and once combined with a valid
// flag, so a known bit must not hide an unknown one.
const RegistrationCase kRegistrationCases[] = {
    {"AllInterfaceClasses", true, true, 32,
     DEVICE_NOTIFY_WINDOW_HANDLE | DEVICE_NOTIFY_ALL_INTERFACE_CLASSES,
     ERROR_SUCCESS},
    {"HeaderOnlyFilter", true, true, 12, DEVICE_NOTIFY_WINDOW_HANDLE,
     ERROR_SUCCESS},
    {"ServiceHandle", true, true, 32, DEVICE_NOTIFY_SERVICE_HANDLE,
     ERROR_SUCCESS},
    {"NullRecipient", false, true, 32, DEVICE_NOTIFY_ALL_INTERFACE_CLASSES,
     ERROR_INVALID_HANDLE},
    {"NullFilter", true, false, 0, DEVICE_NOTIFY_ALL_INTERFACE_CLASSES,
     ERROR_INVALID_PARAMETER},
    {"FilterSizeBelowHeader", true, true, 11,
     DEVICE_NOTIFY_ALL_INTERFACE_CLASSES, ERROR_INVALID_PARAMETER},
    {"UnknownFlag", true, true, 32, 0x2, ERROR_INVALID_FLAGS},
    {"UnknownHighFlag", true, true, 32,
     DEVICE_NOTIFY_ALL_INTERFACE_CLASSES | 0x80000000u, ERROR_INVALID_FLAGS},
};

class RegistrationTest
    : public User32SimulationTest,
      public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationTest, ValidatesAndRecordsTheCall) {
  const RegistrationCase& c = GetParam();
  DEV_BROADCAST_DEVICEINTERFACE_W filter = FilterOfSize(c.filter_size);
  // Any non-null address serves as the recipient, since the simulation accepts it without a real
  // window.
  HANDLE recipient = c.pass_recipient ? &filter : nullptr;

  HDEVNOTIFY handle = RegisterDeviceNotificationW(
      recipient, c.pass_filter ? &filter : nullptr, c.flags);

  if (c.expected_error == ERROR_SUCCESS) {
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(GetLastError(), kUntouchedError);
  } else {
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(GetLastError(), c.expected_error);
  }
  const auto& registrations =
      user32_simulation::DeviceNotificationRegistrations();
  // Rejected calls are recorded too, so the size is 1 in every row. The assertion is fatal because
  // the lines below index the first element.
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].recipient, recipient);
  EXPECT_EQ(registrations[0].flags, c.flags);
  // The bytes the size field covers, up to 32, and zeros past them.
  std::array<uint8_t, 32> expected_filter{};
  if (c.pass_filter) {
    // For a size of 12, the header is copied and the other 20 bytes stay zero; for 11, one byte
    // less is copied although the call fails. A null filter leaves all 32 bytes zero.
    std::memcpy(expected_filter.data(), &filter,
                std::min<size_t>(c.filter_size, expected_filter.size()));
  }
  EXPECT_EQ(registrations[0].filter, expected_filter);
}

INSTANTIATE_TEST_SUITE_P(
    RegisterDeviceNotificationW, RegistrationTest,
    ::testing::ValuesIn(kRegistrationCases),
    [](const ::testing::TestParamInfo<RegistrationCase>& info) {
      return info.param.name;
    });

TEST_F(User32SimulationTest, AHandleIsUnregisteredOnce) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter = FilterOfSize(32);
  HDEVNOTIFY first = RegisterDeviceNotificationW(
      &filter, &filter, DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  HDEVNOTIFY second = RegisterDeviceNotificationW(
      &filter, &filter, DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  // Identical arguments still give separate registrations, each with a handle of its own.
  EXPECT_NE(first, second);

  EXPECT_EQ(UnregisterDeviceNotification(first), TRUE);
  EXPECT_EQ(UnregisterDeviceNotification(first), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The failed second withdrawal of the first handle must not have disturbed this one.
  EXPECT_EQ(UnregisterDeviceNotification(second), TRUE);
}

TEST_F(User32SimulationTest, AnInjectedFailureHitsOnlyTheNextCall) {
  user32_simulation::SetAttachedRawInputDeviceCount(2);
  user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  UINT count = 0;
  EXPECT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), kFailure);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // The injected error was used up by the call before, so this one succeeds and stores the count.
  EXPECT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), 0u);
  EXPECT_EQ(count, 2u);
  // The call that was made to fail is counted as well.
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 2u);

  DEV_BROADCAST_DEVICEINTERFACE_W filter = FilterOfSize(32);
  user32_simulation::FailNextRegisterDeviceNotification(
      ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(RegisterDeviceNotificationW(&filter, &filter,
                                        DEVICE_NOTIFY_ALL_INTERFACE_CLASSES),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_NE(RegisterDeviceNotificationW(&filter, &filter,
                                        DEVICE_NOTIFY_ALL_INTERFACE_CLASSES),
            nullptr);
  // Both attempts are recorded, including the one with the injected failure.
  EXPECT_EQ(user32_simulation::DeviceNotificationRegistrations().size(), 2u);
}

TEST_F(User32SimulationTest, ResetForgetsEverything) {
  user32_simulation::SetAttachedRawInputDeviceCount(4);
  UINT count = 0;
  GetRawInputDeviceList(nullptr, &count, kEntrySize);
  DEV_BROADCAST_DEVICEINTERFACE_W filter = FilterOfSize(32);
  RegisterDeviceNotificationW(&filter, &filter,
                              DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  // Both failures are left armed, with no call to consume them, so the successful calls after
  // Reset() prove that it disarms them.
  user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  user32_simulation::FailNextRegisterDeviceNotification(
      ERROR_NOT_ENOUGH_MEMORY);

  user32_simulation::Reset();

  // Read before any further call can change it. The fixture had set kUntouchedError, so
  // ERROR_SUCCESS can only come from Reset().
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 0u);
  EXPECT_TRUE(user32_simulation::DeviceNotificationRegistrations().empty());
  // A nonzero start shows that the 0 below was stored by the call and not left over.
  count = 9;
  EXPECT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_NE(RegisterDeviceNotificationW(&filter, &filter,
                                        DEVICE_NOTIFY_ALL_INTERFACE_CLASSES),
            nullptr);
}

TEST_F(User32SimulationTest, TheLastErrorIsPerThread) {
  SetLastError(ERROR_INVALID_FLAGS);
  DWORD other_thread_error = 0;
  std::thread other([&other_thread_error] {
    other_thread_error = GetLastError();
    // Sets a different code here, so that a last error shared between threads would show up in the
    // final check.
    SetLastError(ERROR_INVALID_HANDLE);
  });
  // Joining first makes it safe to read other_thread_error, which the thread writes without a
  // lock.
  other.join();

  EXPECT_EQ(other_thread_error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

}  // namespace
