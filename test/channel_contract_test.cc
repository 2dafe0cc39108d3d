/*
 * Sends encoded method calls over the plugin's channel and compares the raw reply bytes. A count
 * request must get a success envelope holding the number Windows reports, whatever arguments come
 * with it. Other method names and undecodable messages must get an empty reply, which Flutter
 * reads as "not implemented". Captured stderr shows the failures that are logged and do not appear
 * in the reply.
 */
#include <flutter/encodable_value.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

using ChannelContractTest = RegisteredPluginTest;

TEST_F(ChannelContractTest, CountRequestGetsTheCountWindowsReports) {
  UINT device_count = 0;
  // With a null buffer the call only stores the number of devices in `device_count` and returns 0.
  ASSERT_EQ(
      GetRawInputDeviceList(nullptr, &device_count, sizeof(RAWINPUTDEVICELIST)),
      0u);

  Bytes expected = {0x00, 0x03};  // success, 32-bit integer
  // The integer travels low byte first, so 5 devices give 00 03 05 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) {
    expected.push_back(static_cast<uint8_t>(device_count >> shift));
  }
  EXPECT_EQ(Call(kCountRequest), expected);
}

TEST_F(ChannelContractTest, CountRequestIgnoresItsArguments) {
  const Bytes expected = Call(kCountRequest);
  const EncodableValue arguments[] = {
      EncodableValue(int32_t{7}),
      EncodableValue(int64_t{1} << 40),
      EncodableValue(2.5),
      EncodableValue("text"),
      EncodableValue(std::vector<uint8_t>{1, 2, 3}),
      EncodableValue(EncodableList{EncodableValue(1), EncodableValue("two")}),
      EncodableValue(
          EncodableMap{{EncodableValue("key"), EncodableValue(true)}}),
      EncodableValue(EncodableList{EncodableValue(
          EncodableMap{{EncodableValue(1),
                        EncodableValue(EncodableList{EncodableValue()})}})}),
  };
  for (const EncodableValue& argument : arguments) {
    const Bytes request = EncodeCall(
        "get_devices_count", std::make_unique<EncodableValue>(argument));
    SCOPED_TRACE(testing::PrintToString(request));
    EXPECT_EQ(Call(request), expected);
  }
}

TEST_F(ChannelContractTest, EveryOtherMethodIsNotImplemented) {
  // Near misses show that the whole name is compared. The explicit length 18 keeps the trailing
  // NUL; without it the string would end after 17 characters and equal the real name.
  const std::string names[] = {
      "Get_devices_count",
      "GET_DEVICES_COUNT",
      "get_Devices_count",
      "get_devices_count ",
      " get_devices_count",
      "get_devices_coun",
      "get_devices_counts",
      std::string("get_devices_count\0", 18),
      "",
      "device_added",
      "device_removed",
  };
  testing::internal::CaptureStderr();
  for (const std::string& name : names) {
    SCOPED_TRACE("method \"" + name + "\"");
    EXPECT_EQ(Call(EncodeCall(name, nullptr)), Bytes{});
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ChannelContractTest, UndecodableMessagesNeverReachThePlugin) {
  const Bytes messages[] = {
      {},
      {0x03, 0x01, 0x00, 0x00, 0x00, 0x00},  // an integer where the name goes
  };
  for (const Bytes& message : messages) {
    SCOPED_TRACE(testing::PrintToString(message));
    // GetCapturedStderr ends the capture, so each message starts its own and must log the line
    // exactly once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Call(message), Bytes{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to construct method call from message on channel "
              "sorvane\n");
  }
}

TEST_F(ChannelContractTest, EveryRequestGetsExactlyOneReply) {
  testing::internal::CaptureStderr();
  Call(kCountRequest);
  Call(EncodeCall("unknown", nullptr));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(host_.late_replies(registrar_).empty());
}

}  // namespace
}  // namespace sorvane
