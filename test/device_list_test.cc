/*
 * Checks the reply to "get_devices" against a simulated user32 whose devices, failures and growth
 * each test sets up. A request goes in through Call, SuccessValue decodes the envelope, and the
 * result is compared with maps built by DeviceMap. Besides the listing itself, the tests cover
 * devices that vanish or appear between the calls to Windows and errors that must match those of
 * the count request. The simulation's call counters bound the retries and show that unknown
 * methods never reach Windows.
 */
#include <flutter/encodable_value.h>
#include <flutter/standard_message_codec.h>
#include <gtest/gtest.h>
#include <user32_simulation.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "encodable_value_printer.h"
#include "registered_plugin_fixture.h"

namespace sorvane {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;
using user32_simulation::MakeRawInputDevice;
using user32_simulation::RawInputDevice;

// "get_devices" without arguments, as the Dart side sends it.
const Bytes kListRequest = EncodeCall("get_devices", nullptr);

// Wine's mouse and keyboard, as Wine 8 lists them.
const char16_t kWineMouse[] =
    uR"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})";
const char16_t kWineKeyboard[] =
    uR"(\\?\HID#VID_845E&PID_0002#0&0000&0&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd})";

// Returns `text`, whose characters are all ASCII, as UTF-8.
std::string Ascii(const std::u16string& text) {
  // Narrows each UTF-16 unit to one char without encoding it, so a unit above 0x7F would come out
  // wrong. The case with a lone surrogate therefore spells its UTF-8 out by hand.
  return std::string(text.begin(), text.end());
}

// Returns the map that describes a device.
EncodableValue DeviceMap(const char* type, const std::string& name,
                         EncodableValue vendor_id, EncodableValue product_id,
                         EncodableValue usage_page = EncodableValue(),
                         EncodableValue usage = EncodableValue()) {
  // All six keys are present in each map. A usage page or usage that is not given becomes a null
  // value, so a mouse or keyboard has to be listed with both keys set to null, not without them.
  return EncodableValue(EncodableMap{
      {EncodableValue("type"), EncodableValue(type)},
      {EncodableValue("name"), EncodableValue(name.c_str())},
      {EncodableValue("vendor_id"), std::move(vendor_id)},
      {EncodableValue("product_id"), std::move(product_id)},
      {EncodableValue("usage_page"), std::move(usage_page)},
      {EncodableValue("usage"), std::move(usage)},
  });
}

// Returns the value of the success envelope `reply`, or a string that says
// what else the reply is.
EncodableValue SuccessValue(const Bytes& reply) {
  // An empty reply means not implemented and a first byte of 0x01 an error. The text returned for
  // them can equal no list, so the caller's comparison fails with a readable message and does not
  // read past the reply.
  if (reply.empty() || reply[0] != 0x00) {
    return EncodableValue("not a success envelope");
  }
  // After its first byte, a success envelope is one value in the standard message format, so the
  // message codec can decode it from byte 1 on.
  std::unique_ptr<EncodableValue> value =
      flutter::StandardMessageCodec::GetInstance().DecodeMessage(
          reply.data() + 1, reply.size() - 1);
  return value ? std::move(*value) : EncodableValue("no value that decodes");
}

class DeviceListTest : public RegisteredPluginTest {
 protected:
  // The simulation outlives each test, so devices, pending failures and call counts are cleared
  // before and after it.
  DeviceListTest() { user32_simulation::Reset(); }
  ~DeviceListTest() override { user32_simulation::Reset(); }
};

// Devices must be listed in the order Windows gives them. Mice and keyboards take their ids from
// the name and have null ids when it holds none; HID devices take ids and usages from their info,
// even where the name says otherwise.
TEST_F(DeviceListTest, ListsEveryDeviceWithItsIdentity) {
  // The prefix has 26 characters, so the name is 326 UTF-16 units long.
  const std::u16string long_name =
      u"\\\\?\\HID#VID_046D&PID_C52B#" + std::u16string(300, u'x');
  const EncodableValue null;
  struct Case {
    const char* name;
    std::vector<RawInputDevice> devices;
    EncodableList listed;
  };
  // The Bluetooth name writes its vendor as 0002046d, of which only the low 16 bits, 0x046D, are
  // listed. The lone surrogate 0xD800 becomes U+FFFD, the bytes EF BF BD; the literal is split
  // after them because the B would otherwise be read as part of the hex escape. Type 3 is none of
  // mouse (0), keyboard (1) and HID (2), so that device is skipped while the mouse after it is
  // still listed.
  const Case cases[] = {
      {"none", {}, {}},
      {"Wine's mouse and keyboard",
       {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse),
        MakeRawInputDevice(2, RIM_TYPEKEYBOARD, kWineKeyboard)},
       {DeviceMap("mouse", Ascii(kWineMouse), EncodableValue(0x845E),
                  EncodableValue(0x0001)),
        DeviceMap("keyboard", Ascii(kWineKeyboard), EncodableValue(0x845E),
                  EncodableValue(0x0002))}},
      {"HID device, ids from its info rather than its name",
       {MakeRawInputDevice(7, RIM_TYPEHID, u"\\\\?\\HID#VID_1111&PID_2222#1",
                           0x046D, 0xC52B, 0x000C, 0x0001)},
       {DeviceMap("hid", R"(\\?\HID#VID_1111&PID_2222#1)",
                  EncodableValue(0x046D), EncodableValue(0xC52B),
                  EncodableValue(0x000C), EncodableValue(0x0001))}},
      {"keyboard without ids in its name",
       {MakeRawInputDevice(3, RIM_TYPEKEYBOARD,
                           u"\\\\?\\ACPI#PNP0303#4&1d401fb5&0")},
       {DeviceMap("keyboard", R"(\\?\ACPI#PNP0303#4&1d401fb5&0)", null, null)}},
      {"Bluetooth mouse",
       {MakeRawInputDevice(
           4, RIM_TYPEMOUSE,
           u"\\\\?\\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&"
           u"0002046d_PID&b01a#9&1")},
       {DeviceMap("mouse",
                  "\\\\?\\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&"
                  "0002046d_PID&b01a#9&1",
                  EncodableValue(0x046D), EncodableValue(0xB01A))}},
      {"name longer than the first buffer",
       {MakeRawInputDevice(5, RIM_TYPEMOUSE, long_name)},
       {DeviceMap("mouse", Ascii(long_name), EncodableValue(0x046D),
                  EncodableValue(0xC52B))}},
      {"name with a lone surrogate",
       {MakeRawInputDevice(6, RIM_TYPEHID, {u'A', char16_t{0xD800}, u'B'}, 1, 2,
                           3, 4)},
       {DeviceMap("hid",
                  "A\xEF\xBF\xBD"
                  "B",
                  EncodableValue(1), EncodableValue(2), EncodableValue(3),
                  EncodableValue(4))}},
      {"device of a type other than mouse, keyboard and HID",
       {MakeRawInputDevice(8, 3, u"\\\\?\\OTHER#1"),
        MakeRawInputDevice(9, RIM_TYPEMOUSE, u"M")},
       {DeviceMap("mouse", "M", null, null)}},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    user32_simulation::SetAttachedRawInputDevices(test_case.devices);
    EXPECT_EQ(SuccessValue(Call(kListRequest)),
              EncodableValue(test_case.listed));
  }
}

TEST_F(DeviceListTest, ADeviceGoneBeforeItsInfoIsLeftOut) {
  user32_simulation::SetAttachedRawInputDevices(
      {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse),
       MakeRawInputDevice(2, RIM_TYPEKEYBOARD, kWineKeyboard)});
  // Handle 1 is the mouse's. It is still in the list the plugin fetches but gone when its info is
  // asked for, which must drop that entry and not fail the whole request.
  user32_simulation::DetachRawInputDeviceAfterNextList(
      reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(SuccessValue(Call(kListRequest)),
            EncodableValue(EncodableList{
                DeviceMap("keyboard", Ascii(kWineKeyboard),
                          EncodableValue(0x845E), EncodableValue(0x0002))}));
}

// Takes the count request's reply as the expected value, so both requests must report the same
// code, message and details for the same Windows error.
TEST_F(DeviceListTest, AListThatCannotBeReadGetsTheCountsError) {
  for (DWORD error_code : {ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER}) {
    SCOPED_TRACE(error_code);
    user32_simulation::FailNextGetRawInputDeviceList(error_code);
    const Bytes count_reply = Call(kCountRequest);
    // Without this check, two equal replies that are not errors would pass. On an empty reply,
    // at() throws instead of reading out of bounds.
    ASSERT_EQ(count_reply.at(0), 0x01) << "not an error envelope";
    // The count request used up the first failure, so the list request needs its own.
    user32_simulation::FailNextGetRawInputDeviceList(error_code);
    EXPECT_EQ(Call(kListRequest), count_reply);
  }
}

TEST_F(DeviceListTest, AListThatKeepsGrowingIsAskedForAFewTimesOnly) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  // The cast picks the 32-bit integer form, in which the error's details are expected.
  const EncodableValue insufficient_buffer(
      static_cast<int32_t>(ERROR_INSUFFICIENT_BUFFER));
  struct Case {
    const char* name;
    UINT growths;
    // The devices listed in the end, or none for the error.
    std::optional<size_t> listed;
  };
  // The list starts with one device and gains one before each of the next `growths` fetches, so
  // the buffer sized by the count just before is too small. One growth ends with 2 devices on the
  // second try, two with 3 on the third; a third growth spoils the last try and yields the error.
  const Case cases[] = {
      {"grows once", 1, 2},
      {"grows twice", 2, 3},
      {"grows on every try", 3, std::nullopt},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    user32_simulation::SetAttachedRawInputDevices(
        {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse)});
    user32_simulation::GrowRawInputDeviceListBeforeNextFetches(
        test_case.growths);
    const Bytes reply = Call(kListRequest);
    if (test_case.listed) {
      const EncodableValue value = SuccessValue(reply);
      const auto* devices = std::get_if<EncodableList>(&value);
      // The pointer is null when SuccessValue returned its text, so the test must stop before
      // using it.
      ASSERT_NE(devices, nullptr) << testing::PrintToString(value);
      EXPECT_EQ(devices->size(), *test_case.listed);
    } else {
      EXPECT_EQ(reply, *codec.EncodeErrorEnvelope(
                           "unavailable",
                           "The raw input device list could not be read.",
                           &insufficient_buffer));
    }
    // Each try counts, then fetches.
    EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(),
              2 * std::min<size_t>(test_case.growths + 1, 3));
    // Sets the call count back to zero for the next case, whose expected number covers its own
    // tries only: 4 calls for one growth, 6 for two, and 6 again for three.
    user32_simulation::Reset();
  }
}

// The names include a shorter one, longer ones and one in other letter case, so matching by prefix
// or without regard to case would fail. The event channel's name is no method either.
TEST_F(DeviceListTest, NamesCloseToItAreNotImplemented) {
  user32_simulation::SetAttachedRawInputDevices(
      {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse)});
  for (const char* method : {"get_device", "get_devices ", "GET_DEVICES",
                             "get_devicess", "device_changes"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(Call(EncodeCall(method, nullptr)), Bytes{});
  }
  // Both counters at zero show that the name is checked before anything is asked of Windows.
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 0u);
  EXPECT_EQ(user32_simulation::GetRawInputDeviceInfoCallCount(), 0u);
}

}  // namespace
}  // namespace sorvane
