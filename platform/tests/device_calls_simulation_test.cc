// The simulated CreateFileW, hid.dll, cfgmgr32 and window timers keep the
// contracts their documentation gives.
#include <cfgmgr32.h>
#include <cfgmgr32_simulation.h>
#include <gtest/gtest.h>
#include <hid_simulation.h>
#include <hidsdi.h>
#include <user32_simulation.h>
#include <windows.h>
// After devpropdef.h and before devpkey.h, so that devpkey.h defines its
// keys here.
#include <initguid.h>
// After initguid.h.
#include <devpkey.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// A HID device's interface path.
constexpr char16_t kName[] = u"\\\\?\\HID#VID_1209&PID_0001#0000#{x}";

// Checks the simulated Windows calls against fixed expectations: what each call returns, the error
// it leaves and what it writes to its buffers. Each test first describes its devices, device nodes
// or timers to a simulation, then makes the ordinary Windows calls and compares the outcome. The
// simulations hold global state that the tests share, so the fixture resets all of them before and
// after each test. Where a test reads GetLastError, it does so straight after the failing call,
// before another call can replace the code.
class DeviceCallsSimulationTest : public testing::Test {
 protected:
  DeviceCallsSimulationTest() { ResetAll(); }
  // Resetting here as well covers what a test leaves behind, such as timer 7 still set at the end
  // of the timer test, or a handle left open when an ASSERT returns early.
  ~DeviceCallsSimulationTest() override { ResetAll(); }

  // Resets every simulation.
  static void ResetAll() {
    user32_simulation::Reset();
    hid_simulation::Reset();
    cfgmgr32_simulation::Reset();
  }

  // Opens `name` as the plugin opens a device.
  static HANDLE Open(const char16_t* name) {
    // An access of 0 asks for neither reading nor writing, and OPEN_EXISTING fails for a missing
    // path instead of creating it.
    return CreateFileW(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  }
};

TEST_F(DeviceCallsSimulationTest, OpensOnlyADeviceThatExistsAndClosesItOnce) {
  hid_simulation::SetHidDevices(
      {{kName, u"M", {}, {}, std::nullopt},
       {u"LOCKED", {}, {}, {}, ERROR_SHARING_VIOLATION}});
  EXPECT_EQ(Open(u"OTHER"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(Open(u"locked"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  EXPECT_EQ(CreateFileW(kName, 0, 0, nullptr, 1, 0, nullptr),
            INVALID_HANDLE_VALUE)
      << "a device can only be opened";
  // Paths compare in any case.
  const HANDLE device = Open(u"\\\\?\\hid#vid_1209&pid_0001#0000#{X}");
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  EXPECT_EQ(hid_simulation::OpenHandleCount(), 1u);
  // Failed attempts count too: the missing path, the locked one, the refused disposition and the
  // one success make 4, while just one handle is open.
  EXPECT_EQ(hid_simulation::FileOpenCount(), 4u);
  EXPECT_TRUE(CloseHandle(device));
  EXPECT_FALSE(CloseHandle(device));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(hid_simulation::OpenHandleCount(), 0u);
}

TEST_F(DeviceCallsSimulationTest, CopiesAStringUpToTheBufferWithItsNulIfRoom) {
  hid_simulation::SetHidDevices({{kName, u"ABCD", {}, {}, std::nullopt}});
  const HANDLE device = Open(kName);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  struct Case {
    ULONG bytes;
    std::u16string copied;
  };
  // A WCHAR takes 2 bytes, so 10 bytes hold the four letters and the NUL, 8 hold the letters
  // alone, and 7 hold three whole units. The explicit length 5 keeps the NUL in the expected
  // string, which would otherwise end before it.
  const Case cases[] = {
      {10, std::u16string(u"ABCD\0", 5)},
      {8, u"ABCD"},
      // Half a unit is not written.
      {7, u"ABC"},
      {0, u""},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.bytes);
    std::array<WCHAR, 8> buffer;
    buffer.fill(u'#');
    EXPECT_TRUE(
        HidD_GetManufacturerString(device, buffer.data(), test_case.bytes));
    EXPECT_EQ(std::u16string(buffer.data(), test_case.copied.size()),
              test_case.copied);
    // The unit after the copied ones must still hold the filler, which shows that nothing was
    // written past the size given. For 7 bytes that is buffer[3].
    EXPECT_EQ(buffer[test_case.copied.size()], u'#');
  }
  std::array<WCHAR, 8> buffer{};
  // The device was given a manufacturer string only, so asking for its product string fails
  // although the handle is open.
  EXPECT_FALSE(HidD_GetProductString(device, buffer.data(), sizeof(buffer)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(device);
  EXPECT_FALSE(
      HidD_GetManufacturerString(device, buffer.data(), sizeof(buffer)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(DeviceCallsSimulationTest, FindsCfgmgr32sExportsUnlessRemoved) {
  constexpr char16_t kOther[] = u"setupapi.dll";
  EXPECT_EQ(LoadLibraryExW(kOther, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  const HMODULE library =
      LoadLibraryExW(u"CfgMgr32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  ASSERT_NE(library, nullptr);
  EXPECT_NE(GetProcAddress(library, "CM_Locate_DevNodeW"), nullptr);
  // Removal takes effect on a library that is already loaded: the same lookup succeeded just
  // before.
  cfgmgr32_simulation::RemoveExport("CM_Locate_DevNodeW");
  EXPECT_EQ(GetProcAddress(library, "CM_Locate_DevNodeW"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  EXPECT_EQ(GetProcAddress(library, "CM_Locate_DevNode"), nullptr);
  // The failed load of the other library adds no reference.
  EXPECT_EQ(cfgmgr32_simulation::LoadedReferenceCount(), 1);
  EXPECT_TRUE(FreeLibrary(library));
  EXPECT_FALSE(FreeLibrary(library));
  // This export was not removed, so the null result comes from the release alone.
  EXPECT_EQ(GetProcAddress(library, "CM_Get_DevNode_PropertyW"), nullptr)
      << "a released library";
}

TEST_F(DeviceCallsSimulationTest, APropertyTooLargeForItsBufferGivesItsSize) {
  cfgmgr32_simulation::SetDeviceNodes(
      {{u"ROOT\\X\\0",
        kName,
        cfgmgr32_simulation::StringProperty(u"Friendly"),
        {},
        {}}});
  DEVPROPTYPE type = 0;
  ULONG size = 0;
  // A null buffer with size 0 asks for the size: the call fails but still sets the type and the
  // bytes needed, here 9 units with the NUL, or 18 bytes.
  EXPECT_EQ(CM_Get_Device_Interface_PropertyW(kName, &DEVPKEY_Device_InstanceId,
                                              &type, nullptr, &size, 0),
            static_cast<CONFIGRET>(CR_BUFFER_SMALL));
  EXPECT_EQ(size, sizeof(u"ROOT\\X\\0"));
  EXPECT_EQ(type, static_cast<DEVPROPTYPE>(DEVPROP_TYPE_STRING));
  std::array<WCHAR, 16> id{};
  // The size is both input and output, so it must be set to the buffer's capacity again after the
  // query overwrote it.
  size = sizeof(id);
  ASSERT_EQ(CM_Get_Device_Interface_PropertyW(
                kName, &DEVPKEY_Device_InstanceId, &type,
                reinterpret_cast<PBYTE>(id.data()), &size, 0),
            static_cast<CONFIGRET>(CR_SUCCESS));
  DEVINST node = 0;
  // The instance ID just read from the interface leads to the device node, whose own properties
  // are read next.
  ASSERT_EQ(CM_Locate_DevNodeW(&node, id.data(), CM_LOCATE_DEVNODE_NORMAL),
            static_cast<CONFIGRET>(CR_SUCCESS));
  std::array<BYTE, 4> small{};
  size = sizeof(small);
  EXPECT_EQ(CM_Get_DevNode_PropertyW(node, &DEVPKEY_Device_FriendlyName, &type,
                                     small.data(), &size, 0),
            static_cast<CONFIGRET>(CR_BUFFER_SMALL));
  EXPECT_EQ(size, sizeof(u"Friendly"));
  EXPECT_EQ(CM_Get_DevNode_PropertyW(node, &DEVPKEY_Device_ContainerId, &type,
                                     small.data(), &size, 0),
            static_cast<CONFIGRET>(CR_NO_SUCH_VALUE));
  EXPECT_EQ(CM_Get_DevNode_PropertyW(node, &DEVPKEY_Device_FriendlyName, &type,
                                     small.data(), &size, 1),
            static_cast<CONFIGRET>(CR_INVALID_FLAG));
  EXPECT_EQ(CM_Get_DevNode_PropertyW(node + 1, &DEVPKEY_Device_FriendlyName,
                                     &type, small.data(), &size, 0),
            static_cast<CONFIGRET>(CR_INVALID_DEVNODE));
  WCHAR other[] = u"ROOT\\Y\\0";
  EXPECT_EQ(CM_Locate_DevNodeW(&node, other, CM_LOCATE_DEVNODE_NORMAL),
            static_cast<CONFIGRET>(CR_NO_SUCH_DEVNODE));
}

TEST_F(DeviceCallsSimulationTest, ATimerIsDueEachPeriodUntilKilled) {
  const HWND window = reinterpret_cast<HWND>(0x10);
  EXPECT_EQ(SetTimer(nullptr, 1, 100, nullptr), 0u) << "window timers only";
  const TIMERPROC function = [](HWND, UINT, UINT_PTR, DWORD) {};
  EXPECT_EQ(SetTimer(window, 9, 100, function), 9u);
  ASSERT_EQ(user32_simulation::WindowTimers().size(), 1u);
  EXPECT_EQ(user32_simulation::WindowTimers()[0].function, function);
  EXPECT_TRUE(KillTimer(window, 9));
  EXPECT_EQ(SetTimer(window, 7, 100, nullptr), 7u);
  EXPECT_EQ(SetTimer(window, 8, 1, nullptr), 8u);
  ASSERT_EQ(user32_simulation::WindowTimers().size(), 2u);
  // A period of 1 is raised to the minimum that SetTimer allows.
  EXPECT_EQ(user32_simulation::WindowTimers()[1].elapse,
            static_cast<UINT>(USER_TIMER_MINIMUM));
  EXPECT_EQ(user32_simulation::TakeDueTimer(window), std::nullopt);
  user32_simulation::AdvanceClock(100);
  // The one due first, then the other; each once until its next period.
  EXPECT_EQ(user32_simulation::TakeDueTimer(window)->id, 8u);
  EXPECT_EQ(user32_simulation::TakeDueTimer(window)->id, 7u);
  // Timer 8 has a much shorter period than the 100 that passed, yet it is given once: missed
  // periods do not pile up.
  EXPECT_EQ(user32_simulation::TakeDueTimer(window), std::nullopt);
  EXPECT_EQ(user32_simulation::TakeDueTimer(reinterpret_cast<HWND>(0x20)),
            std::nullopt);
  // Set again, a timer starts its period anew.
  user32_simulation::AdvanceClock(50);
  // Timer 7 would have been due 50 from here; set again, it is due after a full 100, hence nothing
  // at 99 and the timer at 100.
  SetTimer(window, 7, 100, nullptr);
  // Timer 8 has to go, or it would be the one due in the checks below.
  EXPECT_TRUE(KillTimer(window, 8));
  EXPECT_FALSE(KillTimer(window, 8));
  user32_simulation::AdvanceClock(99);
  EXPECT_EQ(user32_simulation::TakeDueTimer(window), std::nullopt);
  user32_simulation::AdvanceClock(1);
  EXPECT_EQ(user32_simulation::TakeDueTimer(window)->id, 7u);
}

}  // namespace
