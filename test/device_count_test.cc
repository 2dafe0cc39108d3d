/*
 * Checks the bytes of the reply to a device-count request while a simulated user32 stands in for
 * Windows. Each test sets the simulated count or a failure, delivers the request with Call and
 * compares the whole envelope. The simulation also counts the queries, which shows that no count
 * is remembered between requests. Its state lies outside the fixture, so the fixture resets it
 * around each test.
 */
#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>

#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

class DeviceCountTest : public RegisteredPluginTest {
 protected:
  // Clears what an earlier test in the same process may have left, such as a failure nobody
  // consumed or a call count.
  DeviceCountTest() { user32_simulation::Reset(); }
  ~DeviceCountTest() override { user32_simulation::Reset(); }
};

TEST_F(DeviceCountTest, RepliesWithTheCountAsA32BitInteger) {
  struct Case {
    UINT device_count;
    Bytes reply;
  };
  // A reply is 0x00 for success, 0x03 for a 32-bit integer, then the count in little-endian order.
  // 0x01020304 has four different bytes, so a wrong byte order would show.
  const Case cases[] = {
      {3, {0x00, 0x03, 0x03, 0x00, 0x00, 0x00}},
      {0, {0x00, 0x03, 0x00, 0x00, 0x00, 0x00}},
      {0x01020304, {0x00, 0x03, 0x04, 0x03, 0x02, 0x01}},
      // Carried bit for bit, never widened to 64 bits.
      {0x80000000, {0x00, 0x03, 0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.device_count);
    user32_simulation::SetAttachedRawInputDeviceCount(test_case.device_count);
    EXPECT_EQ(Call(kCountRequest), test_case.reply);
  }
}

TEST_F(DeviceCountTest, AsksWindowsAgainForEveryRequest) {
  user32_simulation::SetAttachedRawInputDeviceCount(2);
  EXPECT_EQ(Call(kCountRequest), Bytes({0x00, 0x03, 0x02, 0x00, 0x00, 0x00}));
  user32_simulation::SetAttachedRawInputDeviceCount(3);
  EXPECT_EQ(Call(kCountRequest), Bytes({0x00, 0x03, 0x03, 0x00, 0x00, 0x00}));
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 2u);

  // A call that does not ask for the count must not query Windows, so the number of queries stays
  // at 2.
  Call(EncodeCall("device_added", nullptr));
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 2u);
}

TEST_F(DeviceCountTest,
       IsAnsweredTheSameAfterDeviceNotificationsAreRegistered) {
  user32_simulation::SetAttachedRawInputDeviceCount(3);
  const Bytes before = Call(kCountRequest);
  SendWindowMessage(WM_ACTIVATE, WA_ACTIVE, 0);
  EXPECT_EQ(Call(kCountRequest), before);
}

TEST_F(DeviceCountTest, AFailedQueryGetsAnErrorWithTheWindowsErrorCode) {
  user32_simulation::SetAttachedRawInputDeviceCount(3);
  user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
  const Bytes error_reply = {
      0x01,        // error
      0x07, 0x0b,  // string of 11 bytes
      'u',  'n',  'a',  'v', 'a',  'i',  'l',  'a',  'b',  'l',
      'e',  0x07, 0x2c,  // string of 44 bytes
      'T',  'h',  'e',  ' ', 'r',  'a',  'w',  ' ',  'i',  'n',
      'p',  'u',  't',  ' ', 'd',  'e',  'v',  'i',  'c',  'e',
      ' ',  'l',  'i',  's', 't',  ' ',  'c',  'o',  'u',  'l',
      'd',  ' ',  'n',  'o', 't',  ' ',  'b',  'e',  ' ',  'r',
      'e',  'a',  'd',  '.', 0x03, 0x08, 0x00, 0x00, 0x00,  // ERROR_NOT_ENOUGH_MEMORY
  };
  EXPECT_EQ(Call(kCountRequest), error_reply);
  // The failure applies to one query only, so the same request now succeeds with 3: an error is
  // not remembered either.
  EXPECT_EQ(Call(kCountRequest), Bytes({0x00, 0x03, 0x03, 0x00, 0x00, 0x00}));
}

TEST_F(DeviceCountTest, EveryRequestIsAnsweredOnce) {
  struct Case {
    const char* name;
    Bytes request;
    bool query_fails;
  };
  const Case cases[] = {
      {"a count", kCountRequest, false},
      {"a failed query", kCountRequest, true},
      {"an unknown method", EncodeCall("no_such_method", nullptr), false},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    if (test_case.query_fails) {
      // Set just before the request that consumes it, so the unknown method after it starts
      // without a pending failure.
      user32_simulation::FailNextGetRawInputDeviceList(ERROR_NOT_ENOUGH_MEMORY);
    }
    // The wrapper drops a second reply and only says so on standard error.
    testing::internal::CaptureStderr();
    // The reply itself is not compared here; only the silence on standard error matters.
    Call(test_case.request);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
}

}  // namespace
}  // namespace sorvane
