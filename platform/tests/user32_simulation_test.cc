// The simulated user32: argument validation as Windows does it, and the
// control side that tests set and read it through.

#include <dbt.h>
#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Stands in for a last error no call of a case should leave.
constexpr DWORD kUntouchedError = 12345;
constexpr UINT kFailure = static_cast<UINT>(-1);

class User32SimulationTest : public ::testing::Test {
 protected:
  User32SimulationTest() {
    user32_simulation::Reset();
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
  UINT size;
  UINT expected_result;
  UINT expected_count;
  DWORD expected_error;
};

constexpr UINT kEntrySize = sizeof(RAWINPUTDEVICELIST);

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
      return info.param.name;
    });

// Returns the handle with the value `handle_value`.
HANDLE Handle(uintptr_t handle_value) {
  return reinterpret_cast<HANDLE>(handle_value);
}

// Returns the device `handle_value` of `type`, named `name`, with `info`'s
// union part.
user32_simulation::RawInputDevice Device(uintptr_t handle_value, DWORD type,
                                         const std::u16string& name,
                                         RID_DEVICE_INFO info) {
  info.cbSize = sizeof(RID_DEVICE_INFO);
  info.dwType = type;
  return {Handle(handle_value), name, info};
}

// A mouse, a keyboard and a HID device, in this order.
std::vector<user32_simulation::RawInputDevice> ThreeDevices() {
  RID_DEVICE_INFO mouse{};
  mouse.mouse = {256, 5, 100, TRUE};
  RID_DEVICE_INFO keyboard{};
  keyboard.keyboard = {4, 0, 1, 12, 3, 101};
  RID_DEVICE_INFO hid{};
  hid.hid = {0x1234, 0x5678, 0x0100, 0x000C, 0x0001};
  return {
      Device(0x101, RIM_TYPEMOUSE,
             u"\\\\?\\HID#VID_845E&PID_0001#0&0000&0&0#"
             u"{378de44c-56ef-11d1-bc8c-00a0c91405dd}",
             mouse),
      Device(0x202, RIM_TYPEKEYBOARD,
             u"\\\\?\\HID#VID_845E&PID_0002#0&0000&0&0#"
             u"{884b96c3-56ef-11d1-bc8c-00a0c91405dd}",
             keyboard),
      Device(0x303, RIM_TYPEHID,
             u"\\\\?\\HID#VID_1234&PID_5678&MI_00#7&1&0&0000#"
             u"{4d1e55b2-f16f-11cf-88cb-001111000030}",
             hid),
  };
}

// Returns the handles and types GetRawInputDeviceList lists, with a list
// large enough.
std::vector<std::pair<HANDLE, DWORD>> ListedDevices() {
  UINT count = 0;
  EXPECT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), 0u);
  std::vector<RAWINPUTDEVICELIST> list(count);
  EXPECT_EQ(GetRawInputDeviceList(list.data(), &count, kEntrySize), count);
  std::vector<std::pair<HANDLE, DWORD>> listed;
  for (const RAWINPUTDEVICELIST& entry : list) {
    listed.emplace_back(entry.hDevice, entry.dwType);
  }
  return listed;
}

TEST_F(User32SimulationTest, ListsTheAttachedDevicesInOrder) {
  user32_simulation::SetAttachedRawInputDevices(ThreeDevices());
  EXPECT_EQ(ListedDevices(), (std::vector<std::pair<HANDLE, DWORD>>{
                                 {Handle(0x101), RIM_TYPEMOUSE},
                                 {Handle(0x202), RIM_TYPEKEYBOARD},
                                 {Handle(0x303), RIM_TYPEHID}}));

  user32_simulation::SetAttachedRawInputDeviceCount(2);
  EXPECT_EQ(ListedDevices(),
            (std::vector<std::pair<HANDLE, DWORD>>{{Handle(1), RIM_TYPEHID},
                                                   {Handle(2), RIM_TYPEHID}}));
  EXPECT_EQ(GetLastError(), kUntouchedError);
}

// One call of GetRawInputDeviceInfoW and what it gives.
struct DeviceInfoCase {
  const char* name;
  uintptr_t handle_value;
  UINT command;
  bool pass_data;
  bool pass_size;
  UINT size_in;
  // What the info buffer's cbSize says.
  DWORD info_size_field;
  UINT expected_result;
  UINT expected_size;
  DWORD expected_error;
};

TEST_F(User32SimulationTest, DeviceInfoKeepsTheContractOfSizes) {
  const std::vector<user32_simulation::RawInputDevice> devices = ThreeDevices();
  user32_simulation::SetAttachedRawInputDevices(devices);
  // In characters, with the NUL.
  const UINT kMouseName = static_cast<UINT>(devices[0].name.size() + 1);
  const UINT kHidName = static_cast<UINT>(devices[2].name.size() + 1);
  constexpr UINT kInfo = sizeof(RID_DEVICE_INFO);
  const DeviceInfoCase kCases[] = {
      {"NameSizeQuery", 0x101, RIDI_DEVICENAME, false, true, 0, 0, 0,
       kMouseName, kUntouchedError},
      {"NameInABufferOfItsSize", 0x101, RIDI_DEVICENAME, true, true, kMouseName,
       0, kMouseName, kMouseName, kUntouchedError},
      {"NameInALargerBuffer", 0x101, RIDI_DEVICENAME, true, true,
       kMouseName + 10, 0, kMouseName, kMouseName + 10, kUntouchedError},
      {"NameBufferShortOfTheNul", 0x101, RIDI_DEVICENAME, true, true,
       kMouseName - 1, 0, kFailure, kMouseName, ERROR_INSUFFICIENT_BUFFER},
      {"NameOfAnotherDevice", 0x303, RIDI_DEVICENAME, true, true, kHidName, 0,
       kHidName, kHidName, kUntouchedError},
      {"InfoSizeQuery", 0x202, RIDI_DEVICEINFO, false, true, 0, 0, 0, kInfo,
       kUntouchedError},
      {"InfoInABufferOfItsSize", 0x202, RIDI_DEVICEINFO, true, true, kInfo,
       kInfo, kInfo, kInfo, kUntouchedError},
      {"InfoOfAHidDevice", 0x303, RIDI_DEVICEINFO, true, true, kInfo + 4, kInfo,
       kInfo, kInfo + 4, kUntouchedError},
      {"InfoBufferTooSmall", 0x202, RIDI_DEVICEINFO, true, true, kInfo - 1,
       kInfo, kFailure, kInfo, ERROR_INSUFFICIENT_BUFFER},
      {"InfoWithoutItsSizeField", 0x202, RIDI_DEVICEINFO, true, true, kInfo, 0,
       kFailure, kInfo, ERROR_INVALID_PARAMETER},
      {"UnknownHandle", 0x404, RIDI_DEVICENAME, true, true, 100, 0, kFailure,
       100, ERROR_INVALID_HANDLE},
      {"NullHandle", 0, RIDI_DEVICEINFO, true, true, kInfo, kInfo, kFailure,
       kInfo, ERROR_INVALID_HANDLE},
      {"UnknownCommand", 0x101, 0x20000005, true, true, 100, 0, kFailure, 100,
       ERROR_INVALID_PARAMETER},
      {"NullSizePointer", 0x101, RIDI_DEVICENAME, true, false, 0, 0, kFailure,
       0, ERROR_NOACCESS},
  };
  for (const DeviceInfoCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SetLastError(kUntouchedError);
    // As large as any case's size, filled with a byte no field holds.
    std::array<uint8_t, 512> buffer;
    buffer.fill(0xCD);
    std::memcpy(buffer.data(), &c.info_size_field, sizeof(DWORD));
    const std::array<uint8_t, 512> before = buffer;
    UINT size = c.size_in;

    const UINT result = GetRawInputDeviceInfoW(
        Handle(c.handle_value), c.command,
        c.pass_data ? buffer.data() : nullptr, c.pass_size ? &size : nullptr);

    EXPECT_EQ(result, c.expected_result);
    EXPECT_EQ(size, c.expected_size);
    EXPECT_EQ(GetLastError(), c.expected_error);
    if (result == kFailure || result == 0) {
      EXPECT_EQ(buffer, before) << "the buffer was written";
      continue;
    }
    const user32_simulation::RawInputDevice& device = *std::find_if(
        devices.begin(), devices.end(), [&c](const auto& attached) {
          return attached.handle == Handle(c.handle_value);
        });
    // What the call copies, then the bytes it must leave alone.
    std::vector<uint8_t> expected;
    if (c.command == RIDI_DEVICENAME) {
      const auto* name = reinterpret_cast<const uint8_t*>(device.name.c_str());
      expected.assign(name, name + (device.name.size() + 1) * sizeof(WCHAR));
    } else {
      const auto* info = reinterpret_cast<const uint8_t*>(&device.info);
      expected.assign(info, info + sizeof(RID_DEVICE_INFO));
    }
    expected.resize(buffer.size(), 0xCD);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin(), buffer.end()), expected);
  }
  EXPECT_EQ(user32_simulation::GetRawInputDeviceInfoCallCount(),
            std::size(kCases));
}

TEST_F(User32SimulationTest, DefaultDevicesHaveNamesAndInfosOfTheirOwn) {
  user32_simulation::SetAttachedRawInputDeviceCount(12);
  for (uintptr_t handle_value : {uintptr_t{1}, uintptr_t{12}}) {
    SCOPED_TRACE(handle_value);
    std::array<WCHAR, 64> name;
    UINT size = name.size();
    const std::u16string expected_name =
        u"\\\\?\\HID#SIMULATED#" +
        std::u16string(handle_value == 1 ? u"1" : u"12");
    EXPECT_EQ(GetRawInputDeviceInfoW(Handle(handle_value), RIDI_DEVICENAME,
                                     name.data(), &size),
              expected_name.size() + 1);
    EXPECT_EQ(std::u16string(name.data()), expected_name);

    RID_DEVICE_INFO info{};
    info.cbSize = sizeof(info);
    size = sizeof(info);
    EXPECT_EQ(GetRawInputDeviceInfoW(Handle(handle_value), RIDI_DEVICEINFO,
                                     &info, &size),
              sizeof(info));
    EXPECT_EQ(info.dwType, static_cast<DWORD>(RIM_TYPEHID));
  }
  UINT size = 0;
  EXPECT_EQ(GetRawInputDeviceInfoW(Handle(13), RIDI_DEVICENAME, nullptr, &size),
            kFailure);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// How a caller reads the list while it grows, and what it meets.
struct GrowthCase {
  const char* name;
  UINT growths;
  // Whether the caller asks for the count again after a fetch fails, or
  // takes the count the failed fetch reports.
  bool asks_the_count_again;
  int expected_failed_fetches;
};

TEST_F(User32SimulationTest, AGrowingListFailsTheFetchOncePerGrowth) {
  const GrowthCase kCases[] = {
      {"NoGrowth", 0, true, 0},
      {"OneGrowth", 1, true, 1},
      {"ThreeGrowthsAskingAgain", 3, true, 3},
      {"ThreeGrowthsTakingTheReportedCount", 3, false, 3},
  };
  for (const GrowthCase& c : kCases) {
    SCOPED_TRACE(c.name);
    user32_simulation::SetAttachedRawInputDevices(
        {ThreeDevices()[0], ThreeDevices()[1]});
    user32_simulation::GrowRawInputDeviceListBeforeNextFetches(c.growths);

    UINT count = 0;
    ASSERT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), 0u);
    std::vector<RAWINPUTDEVICELIST> list;
    int failed_fetches = 0;
    for (;;) {
      list.resize(count);
      const UINT listed =
          GetRawInputDeviceList(list.data(), &count, kEntrySize);
      if (listed != kFailure) {
        list.resize(listed);
        break;
      }
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
      ASSERT_LE(++failed_fetches, 10) << "the list never stops growing";
      if (c.asks_the_count_again) {
        ASSERT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), 0u);
      }
    }
    EXPECT_EQ(failed_fetches, c.expected_failed_fetches);
    ASSERT_EQ(list.size(), 2u + c.growths);
    EXPECT_EQ(list[0].hDevice, Handle(0x101));
    EXPECT_EQ(list[1].hDevice, Handle(0x202));
    for (size_t index = 2; index < list.size(); ++index) {
      EXPECT_EQ(list[index].hDevice, Handle(0x202 + index - 1));
      EXPECT_EQ(list[index].dwType, static_cast<DWORD>(RIM_TYPEHID));
      UINT size = 0;
      EXPECT_EQ(GetRawInputDeviceInfoW(list[index].hDevice, RIDI_DEVICENAME,
                                       nullptr, &size),
                0u);
    }
  }
}

// A device unplugged between the list and its info.
struct DetachCase {
  const char* name;
  // Attaches the devices.
  void (*attach)();
  uintptr_t detached;
  std::vector<uintptr_t> handles_after;
};

TEST_F(User32SimulationTest, ADeviceDetachedAfterTheListHasNoInfo) {
  const DetachCase kCases[] = {
      {"OfThoseGiven",
       [] { user32_simulation::SetAttachedRawInputDevices(ThreeDevices()); },
       0x202,
       {0x101, 0x303}},
      {"OfTheDefaultOnes",
       [] { user32_simulation::SetAttachedRawInputDeviceCount(3); },
       2,
       {1, 3}},
  };
  for (const DetachCase& c : kCases) {
    SCOPED_TRACE(c.name);
    c.attach();
    user32_simulation::DetachRawInputDeviceAfterNextList(Handle(c.detached));
    UINT size = 0;
    ASSERT_EQ(GetRawInputDeviceInfoW(Handle(c.detached), RIDI_DEVICENAME,
                                     nullptr, &size),
              0u);

    std::array<RAWINPUTDEVICELIST, 3> list;
    UINT count = list.size();
    ASSERT_EQ(GetRawInputDeviceList(list.data(), &count, kEntrySize), 3u);
    EXPECT_EQ(list[1].hDevice, Handle(c.detached));

    EXPECT_EQ(GetRawInputDeviceInfoW(Handle(c.detached), RIDI_DEVICENAME,
                                     nullptr, &size),
              kFailure);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    std::vector<uintptr_t> handles_after;
    for (const auto& [handle, type] : ListedDevices()) {
      handles_after.push_back(reinterpret_cast<uintptr_t>(handle));
      EXPECT_EQ(GetRawInputDeviceInfoW(handle, RIDI_DEVICENAME, nullptr, &size),
                0u);
    }
    EXPECT_EQ(handles_after, c.handles_after);
  }
}

// A filter as big as the plugin's, whose size field says `size`.
DEV_BROADCAST_DEVICEINTERFACE_W FilterOfSize(DWORD size) {
  DEV_BROADCAST_DEVICEINTERFACE_W filter;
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
  DWORD filter_size;
  DWORD flags;
  // ERROR_SUCCESS when the call succeeds.
  DWORD expected_error;
};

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
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].recipient, recipient);
  EXPECT_EQ(registrations[0].flags, c.flags);
  // The bytes the size field covers, up to 32, and zeros past them.
  std::array<uint8_t, 32> expected_filter{};
  if (c.pass_filter) {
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
  EXPECT_NE(first, second);

  EXPECT_EQ(UnregisterDeviceNotification(first), TRUE);
  EXPECT_EQ(UnregisterDeviceNotification(first), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(UnregisterDeviceNotification(second), TRUE);
}

TEST_F(User32SimulationTest, AnInjectedFailureHitsOnlyTheNextCall) {
  user32_simulation::SetAttachedRawInputDeviceCount(2);
  user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  UINT count = 0;
  EXPECT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), kFailure);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), 0u);
  EXPECT_EQ(count, 2u);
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
  EXPECT_EQ(user32_simulation::DeviceNotificationRegistrations().size(), 2u);
}

TEST_F(User32SimulationTest, ResetForgetsEverything) {
  user32_simulation::SetAttachedRawInputDeviceCount(4);
  UINT count = 0;
  GetRawInputDeviceList(nullptr, &count, kEntrySize);
  DEV_BROADCAST_DEVICEINTERFACE_W filter = FilterOfSize(32);
  RegisterDeviceNotificationW(&filter, &filter,
                              DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
  UINT size = 0;
  GetRawInputDeviceInfoW(Handle(1), RIDI_DEVICENAME, nullptr, &size);
  user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  user32_simulation::FailNextRegisterDeviceNotification(
      ERROR_NOT_ENOUGH_MEMORY);
  user32_simulation::GrowRawInputDeviceListBeforeNextFetches(2);
  user32_simulation::DetachRawInputDeviceAfterNextList(Handle(1));

  user32_simulation::Reset();

  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 0u);
  EXPECT_EQ(user32_simulation::GetRawInputDeviceInfoCallCount(), 0u);
  EXPECT_TRUE(user32_simulation::DeviceNotificationRegistrations().empty());
  count = 9;
  EXPECT_EQ(GetRawInputDeviceList(nullptr, &count, kEntrySize), 0u);
  EXPECT_EQ(count, 0u);
  user32_simulation::SetAttachedRawInputDeviceCount(1);
  EXPECT_EQ(ListedDevices(),
            (std::vector<std::pair<HANDLE, DWORD>>{{Handle(1), RIM_TYPEHID}}));
  // Still there: no detachment was left pending.
  EXPECT_EQ(ListedDevices().size(), 1u);
  EXPECT_NE(RegisterDeviceNotificationW(&filter, &filter,
                                        DEVICE_NOTIFY_ALL_INTERFACE_CLASSES),
            nullptr);
}

TEST_F(User32SimulationTest, TheLastErrorIsPerThread) {
  SetLastError(ERROR_INVALID_FLAGS);
  DWORD other_thread_error = 0;
  std::thread other([&other_thread_error] {
    other_thread_error = GetLastError();
    SetLastError(ERROR_INVALID_HANDLE);
  });
  other.join();

  EXPECT_EQ(other_thread_error, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
}

}  // namespace
