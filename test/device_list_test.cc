/*
 * Checks the reply to the device-list request from the encoded call to the encoded answer, with
 * user32, hid and cfgmgr32 simulated. The tests first set what the simulated Windows holds or
 * which call fails next, then deliver the request, then compare the reply and often the number of
 * Windows calls or open handles. Expected maps are built in layers: a base map with null for
 * whatever cannot be read, over which the instance id, strings or properties are set. The
 * simulations are state shared by the whole process, so it has to be reset between tests, and
 * between cases that count calls.
 */
#include <cfgmgr32_simulation.h>
#include <flutter/encodable_value.h>
#include <gtest/gtest.h>
#include <hid_simulation.h>
#include <user32_simulation.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "encodable_value_printer.h"
#include "registered_plugin_fixture.h"
#include "success_value.h"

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
  // Narrows each UTF-16 unit to one char, which equals UTF-8 only up to 0x7F; a name with other
  // characters needs its expected bytes written out, as the lone-surrogate case does.
  return std::string(text.begin(), text.end());
}

// Returns the map that describes a device whose strings and properties
// cannot be read, and whose name carries no instance id.
EncodableMap DeviceFields(const char* type, const std::string& name,
                          EncodableValue vendor_id, EncodableValue product_id,
                          EncodableValue usage_page = EncodableValue(),
                          EncodableValue usage = EncodableValue()) {
  // All twelve keys are present even when nothing is known, with null as the value. The maps are
  // compared whole, so a key the plugin leaves out is a mismatch, not the same as null.
  return EncodableMap{
      {EncodableValue("type"), EncodableValue(type)},
      {EncodableValue("name"), EncodableValue(name.c_str())},
      {EncodableValue("vendor_id"), std::move(vendor_id)},
      {EncodableValue("product_id"), std::move(product_id)},
      {EncodableValue("usage_page"), std::move(usage_page)},
      {EncodableValue("usage"), std::move(usage)},
      {EncodableValue("manufacturer"), EncodableValue()},
      {EncodableValue("product"), EncodableValue()},
      {EncodableValue("serial_number"), EncodableValue()},
      {EncodableValue("instance_id"), EncodableValue()},
      {EncodableValue("description"), EncodableValue()},
      {EncodableValue("container_id"), EncodableValue()},
  };
}

// Returns `fields` with each of `changes` set.
EncodableMap With(EncodableMap fields, const EncodableMap& changes) {
  // `fields` is a copy, so the caller's map stays as it was. When calls are nested, the outer one
  // is applied last and wins for a key that both set.
  for (const auto& [key, value] : changes) {
    // Replaces the value of a key that is there and adds one that is not; a misspelt key would
    // thus make a thirteenth entry, and the comparison would fail.
    fields[key] = value;
  }
  return fields;
}

// Returns the map of a device as DeviceFields gives it.
EncodableValue DeviceMap(const char* type, const std::string& name,
                         EncodableValue vendor_id, EncodableValue product_id,
                         EncodableValue usage_page = EncodableValue(),
                         EncodableValue usage = EncodableValue()) {
  // Wraps the map as a value, ready to be a list element. Cases that still have to change a key
  // call DeviceFields instead, since With takes the bare map.
  return EncodableValue(DeviceFields(type, name, std::move(vendor_id),
                                     std::move(product_id),
                                     std::move(usage_page), std::move(usage)));
}

// The instance ids that Wine's devices' names carry.
const EncodableMap kWineMouseInstance = {
    {EncodableValue("instance_id"),
     EncodableValue(R"(HID\VID_845E&PID_0001\0&0000&0&0)")}};
const EncodableMap kWineKeyboardInstance = {
    {EncodableValue("instance_id"),
     EncodableValue(R"(HID\VID_845E&PID_0002\0&0000&0&0)")}};

// Clears the simulations on both sides of a test, so that a test neither starts from the devices
// and pending failures of an earlier one nor leaves its own behind.
class DeviceListTest : public RegisteredPluginTest {
 protected:
  // The base fixture is constructed before this body runs, and the destructor below runs before
  // the base's, so both resets happen while the base fixture exists.
  DeviceListTest() { ResetSimulations(); }
  ~DeviceListTest() override { ResetSimulations(); }

  // Resets everything the simulated Windows holds.
  static void ResetSimulations() {
    // The three simulations are separate, and a new one has to be added here as well, or its state
    // would carry over from test to test.
    user32_simulation::Reset();
    hid_simulation::Reset();
    cfgmgr32_simulation::Reset();
  }
};

// Covers the type, the name and the four numeric ids. No HID devices or device nodes are set up
// here, so the strings and the properties stay null in each expected map.
TEST_F(DeviceListTest, ListsEveryDeviceWithItsIdentity) {
  // 26 units of prefix and 300 of filler, 326 in all, to make the first read of the name too
  // short. The ids stand in the prefix, and the whole name is expected back.
  const std::u16string long_name =
      u"\\\\?\\HID#VID_046D&PID_C52B#" + std::u16string(300, u'x');
  const EncodableValue null;
  // `listed` follows the order of `devices` but can be shorter: a device of an unsupported type
  // leaves no entry.
  struct Case {
    const char* name;
    std::vector<RawInputDevice> devices;
    EncodableList listed;
  };
  // A HID device's ids come from its info, so 0x046D wins over the VID_1111 in its name, while a
  // mouse or keyboard has only its name to go by. In the Bluetooth form the last four of the eight
  // digits count: 0002046d gives 0x046D. A lone surrogate becomes U+FFFD, the bytes EF BF BD; the
  // literal is split after them because the B that follows would be read as another hex digit.
  // Type 3 is skipped, and the mouse after it is still listed.
  const Case cases[] = {
      {"none", {}, {}},
      {"Wine's mouse and keyboard",
       {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse),
        MakeRawInputDevice(2, RIM_TYPEKEYBOARD, kWineKeyboard)},
       {EncodableValue(
            With(DeviceFields("mouse", Ascii(kWineMouse),
                              EncodableValue(0x845E), EncodableValue(0x0001)),
                 kWineMouseInstance)),
        EncodableValue(
            With(DeviceFields("keyboard", Ascii(kWineKeyboard),
                              EncodableValue(0x845E), EncodableValue(0x0002)),
                 kWineKeyboardInstance))}},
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
    // Compares the whole list, so a device that is missing, extra or out of order fails the case,
    // as does a single differing field.
    EXPECT_EQ(SuccessValue(Call(kListRequest)),
              EncodableValue(test_case.listed));
  }
}

// Returns the keys of a device's strings set to `manufacturer`, `product`
// and `serial_number`.
EncodableMap Strings(EncodableValue manufacturer, EncodableValue product,
                     EncodableValue serial_number) {
  return {{EncodableValue("manufacturer"), std::move(manufacturer)},
          {EncodableValue("product"), std::move(product)},
          {EncodableValue("serial_number"), std::move(serial_number)}};
}

// Attaches the same mouse in each case and varies only what the simulated HID device holds, so
// that any difference in the reply comes from the strings.
TEST_F(DeviceListTest, GivesEachDevicesStringsUpToTheirNulAndTheBuffer) {
  const EncodableValue null;
  // What a buffer of 256 units keeps of a longer string.
  const std::string cut(256, 'x');
  struct Case {
    const char* name;
    hid_simulation::HidDevice device;
    EncodableMap strings;
  };
  // The strings stand in the order manufacturer, product, serial number, followed by the error
  // that opening gives, if any. An empty string and one that cannot be read both end up null.
  // Around the limit of 256 units, 255 are kept whole, 256 without a NUL are kept whole, and 257
  // lose the last. The length 9 is passed for the text with an embedded NUL because a constructor
  // taking only the pointer would stop there; the plugin is expected to stop there too and give
  // "Café".
  const Case cases[] = {
      {"Wine's mouse",
       {kWineMouse, u"The Wine Project", u"Wine HID mouse", u"0000", {}},
       Strings(EncodableValue("The Wine Project"),
               EncodableValue("Wine HID mouse"), EncodableValue("0000"))},
      {"no strings", {kWineMouse, {}, {}, {}, {}}, Strings(null, null, null)},
      {"empty strings",
       {kWineMouse, u"", u"", u"", {}},
       Strings(null, null, null)},
      {"a USB string's 126 units and more",
       {kWineMouse,
        std::u16string(126, u'm'),
        std::u16string(255, u'p'),
        std::u16string(257, u'x'),
        {}},
       Strings(EncodableValue(std::string(126, 'm').c_str()),
               EncodableValue(std::string(255, 'p').c_str()),
               EncodableValue(cut.c_str()))},
      {"a string that fills the buffer, without its NUL",
       {kWineMouse, {}, std::u16string(256, u'x'), {}, {}},
       Strings(null, EncodableValue(cut.c_str()), null)},
      {"units after a NUL, and characters beyond ASCII",
       {kWineMouse,
        std::u16string(u"Caf\u00e9\0junk", 9),
        u"\U0001F5B1 mouse",
        {},
        {}},
       Strings(EncodableValue("Caf\xC3\xA9"),
               EncodableValue("\xF0\x9F\x96\xB1 mouse"), null)},
      {"a device that cannot be opened",
       {kWineMouse, u"M", u"P", u"S", ERROR_ACCESS_DENIED},
       Strings(null, null, null)},
      {"a device of another name",
       {u"OTHER", u"M", u"P", u"S", {}},
       Strings(null, null, null)},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // The checks below expect exactly one open in each case, so the opens and devices of the case
    // before must be gone.
    ResetSimulations();
    user32_simulation::SetAttachedRawInputDevices(
        {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse)});
    hid_simulation::SetHidDevices({test_case.device});
    EXPECT_EQ(
        SuccessValue(Call(kListRequest)),
        EncodableValue(EncodableList{EncodableValue(With(
            With(DeviceFields("mouse", Ascii(kWineMouse),
                              EncodableValue(0x845E), EncodableValue(0x0001)),
                 kWineMouseInstance),
            test_case.strings))}));
    // Opened once, with no access rights and full sharing, and closed.
    EXPECT_EQ(hid_simulation::FileOpenCount(), 1u);
    // Attempts count as opens: the rows with a refused open and with a device of another name
    // expect one as well.
    const std::optional<hid_simulation::FileOpen> open =
        hid_simulation::LastFileOpen();
    // Ends the test here when nothing was opened, since the lines below dereference the optional.
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->desired_access, 0u);
    EXPECT_EQ(open->share_mode,
              static_cast<DWORD>(FILE_SHARE_READ | FILE_SHARE_WRITE));
    EXPECT_EQ(open->creation_disposition, static_cast<DWORD>(OPEN_EXISTING));
    // Also holds for the rows whose open fails, where there is no handle to close.
    EXPECT_EQ(hid_simulation::OpenHandleCount(), 0u);
  }
}

// Returns the keys of a device's properties set to `description` and
// `container_id`.
EncodableMap Properties(EncodableValue description,
                        EncodableValue container_id) {
  return {{EncodableValue("description"), std::move(description)},
          {EncodableValue("container_id"), std::move(container_id)}};
}

// Gives the mouse one device node per case and asks twice, to check both the properties in the
// reply and how the plugin holds on to cfgmgr32.
TEST_F(DeviceListTest, GivesEachDevicesPropertiesWhereCfgmgr32HasThem) {
  using cfgmgr32_simulation::GuidProperty;
  using cfgmgr32_simulation::StringProperty;
  const EncodableValue null;
  // In text the first three fields are written as numbers and the last eight bytes in memory
  // order, two before the final hyphen and six after it: 0x01, 0x23 and then 0x45 to 0xEF give
  // 0123-456789ABCDEF.
  const GUID container = {0x12345678,
                          0x9ABC,
                          0xDEF0,
                          {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  const EncodableValue container_text("{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  // The same id that kWineMouse carries, written as a node's instance id; the node holds it next
  // to the interface name it belongs to.
  const std::u16string instance = u"HID\\VID_845E&PID_0001\\0&0000&0&0";
  const std::u16string long_description(600, u'd');
  struct Case {
    const char* name;
    // Holds the instance id, the interface name, the friendly name, the description and the
    // container, in this order; {} stands for a property the node does not have.
    cfgmgr32_simulation::DeviceNode node;
    // The function cfgmgr32 lacks, if any.
    const char* missing;
    EncodableMap properties;
  };
  // The friendly name comes first; the description takes its place when it is absent, empty or not
  // a string. A container that is not a GUID gives null and leaves the description alone. With any
  // one of the three functions missing, both properties are null, even though the node has a
  // friendly name.
  const Case cases[] = {
      {"friendly name, description and container",
       {instance, kWineMouse, StringProperty(u"Friendly"),
        StringProperty(u"Described"), GuidProperty(container)},
       nullptr,
       Properties(EncodableValue("Friendly"), container_text)},
      {"description without a friendly name",
       {instance, kWineMouse, {}, StringProperty(u"Described"), {}},
       nullptr,
       Properties(EncodableValue("Described"), null)},
      {"a friendly name and a container of the wrong types",
       {instance, kWineMouse, GuidProperty(container),
        StringProperty(u"Described"), StringProperty(u"{1}")},
       nullptr,
       Properties(EncodableValue("Described"), null)},
      {"an empty friendly name",
       {instance,
        kWineMouse,
        StringProperty(u""),
        StringProperty(u"Described"),
        {}},
       nullptr,
       Properties(EncodableValue("Described"), null)},
      {"a description longer than the first buffer",
       {instance, kWineMouse, {}, StringProperty(long_description), {}},
       nullptr,
       Properties(EncodableValue(std::string(600, 'd').c_str()), null)},
      {"no properties",
       {instance, kWineMouse, {}, {}, {}},
       nullptr,
       Properties(null, null)},
      {"an interface of no node",
       {instance, u"OTHER", StringProperty(u"F"), {}, {}},
       nullptr,
       Properties(null, null)},
      {"no interface property call, as in Wine 8",
       {instance,
        kWineMouse,
        StringProperty(u"F"),
        {},
        GuidProperty(container)},
       "CM_Get_Device_Interface_PropertyW",
       Properties(null, null)},
      {"no locate call",
       {instance, kWineMouse, StringProperty(u"F"), {}, {}},
       "CM_Locate_DevNodeW",
       Properties(null, null)},
      {"no node property call",
       {instance, kWineMouse, StringProperty(u"F"), {}, {}},
       "CM_Get_DevNode_PropertyW",
       Properties(null, null)},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    // A plugin of its own, so that cfgmgr32 is looked up anew.
    ResetSimulations();
    // Destroyed at the end of each case, so the next case starts with a plugin that has not looked
    // up cfgmgr32 yet.
    RegisteredPlugin plugin;
    user32_simulation::SetAttachedRawInputDevices(
        {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse)});
    cfgmgr32_simulation::SetDeviceNodes({test_case.node});
    if (test_case.missing != nullptr) {
      // Has to come before the first request, because that is when the plugin looks the functions
      // up.
      cfgmgr32_simulation::RemoveExport(test_case.missing);
    }
    // The strings stay null, as the reset left no HID device to read them from; only the instance
    // id and the properties differ from the base map.
    const EncodableValue expected(EncodableList{EncodableValue(
        With(With(DeviceFields("mouse", Ascii(kWineMouse),
                               EncodableValue(0x845E), EncodableValue(0x0001)),
                  kWineMouseInstance),
             test_case.properties))});
    EXPECT_EQ(SuccessValue(plugin.Deliver(kListRequest).value_or(Bytes{})),
              expected);
    // The second request goes to the same plugin: its answer must not change, and the reference
    // count below must still be one rather than grow with each request.
    EXPECT_EQ(SuccessValue(plugin.Deliver(kListRequest).value_or(Bytes{})),
              expected);
    // Loaded on the first request and kept, unless a function is missing;
    // then never called.
    EXPECT_EQ(cfgmgr32_simulation::LoadedReferenceCount(),
              test_case.missing == nullptr ? 1 : 0);
    // One missing function rules out the others too: no property is asked for, not even through a
    // function that is still there.
    if (test_case.missing != nullptr) {
      EXPECT_EQ(cfgmgr32_simulation::PropertyCallCount(), 0u);
    }
  }
  EXPECT_EQ(cfgmgr32_simulation::LoadedReferenceCount(), 0)
      << "released with the plugin";
}

// The simulation finds a HID device by its name, so a name cut short or followed by leftovers of
// another would open nothing and give a null product.
TEST_F(DeviceListTest, OpensEachDeviceByItsWholeName) {
  // Longer than the first name buffer, then shorter than the name before it
  // in the same buffer.
  const std::u16string long_name =
      u"\\\\?\\HID#VID_046D&PID_C52B#" + std::u16string(300, u'x');
  // 27 units against the 326 of the name before it: without a NUL of its own in a reused buffer,
  // it would run on into the x's of the long one.
  const std::u16string short_name = u"\\\\?\\HID#VID_046D&PID_C52C#y";
  user32_simulation::SetAttachedRawInputDevices(
      {MakeRawInputDevice(1, RIM_TYPEMOUSE, long_name),
       MakeRawInputDevice(2, RIM_TYPEMOUSE, short_name)});
  // Each device has a product of its own, so the reply also shows that neither was opened by the
  // other's name.
  hid_simulation::SetHidDevices(
      {{long_name, {}, u"Long", {}, {}}, {short_name, {}, u"Short", {}, {}}});
  const EncodableValue null;
  EXPECT_EQ(
      SuccessValue(Call(kListRequest)),
      EncodableValue(EncodableList{
          EncodableValue(
              With(DeviceFields("mouse", Ascii(long_name),
                                EncodableValue(0x046D), EncodableValue(0xC52B)),
                   Strings(null, EncodableValue("Long"), null))),
          EncodableValue(
              With(DeviceFields("mouse", Ascii(short_name),
                                EncodableValue(0x046D), EncodableValue(0xC52C)),
                   Strings(null, EncodableValue("Short"), null)))}));
  EXPECT_EQ(hid_simulation::OpenHandleCount(), 0u);
}

// The list still holds the mouse, but the mouse is gone by the time it is asked about. That must
// cost only its own entry, not the reply.
TEST_F(DeviceListTest, ADeviceGoneBeforeItsInfoIsLeftOut) {
  user32_simulation::SetAttachedRawInputDevices(
      {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse),
       MakeRawInputDevice(2, RIM_TYPEKEYBOARD, kWineKeyboard)});
  // The handle is the number given to MakeRawInputDevice, here the mouse's 1.
  user32_simulation::DetachRawInputDeviceAfterNextList(
      reinterpret_cast<HANDLE>(1));
  EXPECT_EQ(SuccessValue(Call(kListRequest)),
            EncodableValue(EncodableList{EncodableValue(With(
                DeviceFields("keyboard", Ascii(kWineKeyboard),
                             EncodableValue(0x845E), EncodableValue(0x0002)),
                kWineKeyboardInstance))}));
}

// Unlike a device that is gone altogether, this one still gives its name; without its info it is
// left out rather than listed in part.
TEST_F(DeviceListTest, ADeviceWhoseInfoFailsAfterItsNameIsLeftOut) {
  user32_simulation::SetAttachedRawInputDevices(
      {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse),
       MakeRawInputDevice(2, RIM_TYPEKEYBOARD, u"K")});
  // Fails a single info query, which the mouse, first in the list, uses up; the keyboard's own
  // query then succeeds. The name "K" has no ids, hence the nulls expected below.
  user32_simulation::FailNextRawInputDeviceInfo(RIDI_DEVICEINFO,
                                                ERROR_INVALID_HANDLE);
  EXPECT_EQ(SuccessValue(Call(kListRequest)),
            EncodableValue(EncodableList{DeviceMap(
                "keyboard", "K", EncodableValue(), EncodableValue())}));
}

// Only a buffer that has become too short is worth another try; any other error is reported at
// once.
TEST_F(DeviceListTest, AFetchThatFailsOtherwiseThanShortIsNotRetried) {
  user32_simulation::SetAttachedRawInputDevices(
      {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse)});
  // Lets the count succeed and fails the fetch after it, so the error comes from the second call.
  user32_simulation::FailNextRawInputDeviceListFetch(ERROR_INVALID_PARAMETER);
  // The Windows error code travels as the details of the error envelope, as a 32-bit integer.
  const EncodableValue code(static_cast<int32_t>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Call(kListRequest),
            *flutter::StandardMethodCodec::GetInstance().EncodeErrorEnvelope(
                "unavailable", "The raw input device list could not be read.",
                &code));
  // One count and one fetch.
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 2u);
}

// Takes the reply to the count request as the expected one, so the two requests cannot drift apart
// in code, message or details.
TEST_F(DeviceListTest, AListThatCannotBeReadGetsTheCountsError) {
  for (DWORD error_code : {ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_PARAMETER}) {
    SCOPED_TRACE(error_code);
    user32_simulation::FailNextGetRawInputDeviceList(error_code);
    const Bytes count_reply = Call(kCountRequest);
    // The standard codec starts an error envelope with 1 and a success envelope with 0. Without
    // this check, two equal replies that are not errors would pass below.
    ASSERT_EQ(count_reply.at(0), 0x01) << "not an error envelope";
    // The failure set above was used up by the count request, so it is set again for the list
    // request.
    user32_simulation::FailNextGetRawInputDeviceList(error_code);
    EXPECT_EQ(Call(kListRequest), count_reply);
  }
}

// The list can grow between the count and the fetch, which makes the buffer too short. The plugin
// starts over then, but gives up after the third try.
TEST_F(DeviceListTest, AListThatKeepsGrowingIsAskedForAFewTimesOnly) {
  const flutter::StandardMethodCodec& codec =
      flutter::StandardMethodCodec::GetInstance();
  const EncodableValue insufficient_buffer(
      static_cast<int32_t>(ERROR_INSUFFICIENT_BUFFER));
  struct Case {
    const char* name;
    UINT growths;
    // The devices listed in the end, or none for the error.
    std::optional<size_t> listed;
  };
  // Each growth adds a device to the one attached and spoils one try. One growth: the first fetch
  // is short and the second try lists 2, after 4 calls. Two growths: the third try lists 3, after
  // 6 calls. Three growths spoil all three tries, so the error comes after 6 calls as well.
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
      // Kept in a variable because get_if returns a pointer into it, which has to stay valid for
      // the size check.
      const EncodableValue value = SuccessValue(reply);
      const auto* devices = std::get_if<EncodableList>(&value);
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
    // Sets the call count back, since the next case expects only its own calls.
    user32_simulation::Reset();
  }
}

// The method name must match exactly: a shorter or longer name, a trailing space or other letter
// case is refused. An empty reply is how Flutter says that a method is not implemented.
TEST_F(DeviceListTest, NamesCloseToItAreNotImplemented) {
  user32_simulation::SetAttachedRawInputDevices(
      {MakeRawInputDevice(1, RIM_TYPEMOUSE, kWineMouse)});
  for (const char* method : {"get_device", "get_devices ", "GET_DEVICES",
                             "get_devicess", "device_changes"}) {
    SCOPED_TRACE(method);
    EXPECT_EQ(Call(EncodeCall(method, nullptr)), Bytes{});
  }
  // A device is attached, so the zeros show that the names are refused before Windows is asked for
  // anything.
  EXPECT_EQ(user32_simulation::GetRawInputDeviceListCallCount(), 0u);
  EXPECT_EQ(user32_simulation::GetRawInputDeviceInfoCallCount(), 0u);
}

}  // namespace
}  // namespace sorvane
