// The watch window's rows, made from what the plugin sends: each device of
// the get_devices reply and each device change event. A value of another
// kind than the contract's, or a key left out, shows as "?" and breaks
// nothing else of the row.

#include "device_rows.h"

#include <flutter/encodable_value.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvane_demo {
namespace {

using flutter::EncodableList;
using flutter::EncodableMap;
using flutter::EncodableValue;

// Returns a map of the given keys and values.
EncodableValue Map(
    std::initializer_list<std::pair<const char*, EncodableValue>> entries) {
  EncodableMap map;
  for (const auto& [key, value] : entries) {
    // A key given twice keeps its last value. A key not listed stays absent, which the rows tell
    // apart from a key whose value is null.
    map[EncodableValue(key)] = value;
  }
  return EncodableValue(map);
}

// One value of the reply or of an event, and the row it makes.
struct RowCase {
  const char* name;
  // Mostly a map, but also a list or a string, for the rows of values that are no map.
  EncodableValue value;
  // Compared in full, so the two spaces between columns count as well.
  std::string row;
};

constexpr char kMouseName[] =
    R"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})";

TEST(DeviceRowTest, ShowsTypeIdsAndName) {
  const std::vector<RowCase> cases = {
      {"a mouse with its ids",
       Map({{"type", EncodableValue("mouse")},
            {"name", EncodableValue(kMouseName)},
            {"vendor_id", EncodableValue(0x845E)},
            {"product_id", EncodableValue(0x0001)},
            {"usage_page", EncodableValue()},
            {"usage", EncodableValue()}}),
       std::string("mouse  845E:0001  unnamed  ") + kMouseName},
      {"Wine's mouse with its strings",
       Map({{"type", EncodableValue("mouse")},
            {"name", EncodableValue(kMouseName)},
            {"vendor_id", EncodableValue(0x845E)},
            {"product_id", EncodableValue(0x0001)},
            {"manufacturer", EncodableValue("The Wine Project")},
            {"product", EncodableValue("Wine HID mouse")}}),
       std::string("mouse  845E:0001  Wine HID mouse, The Wine Project  ") +
           kMouseName},
      {"a manufacturer only",
       Map({{"type", EncodableValue("hid")},
            {"name", EncodableValue("hid2")},
            {"vendor_id", EncodableValue(1)},
            {"product_id", EncodableValue(2)},
            {"manufacturer", EncodableValue("Sorvane")},
            {"product", EncodableValue()}}),
       "hid  0001:0002  Sorvane  hid2"},
      {"a HID device whose ids are null",
       Map({{"type", EncodableValue("hid")},
            {"name", EncodableValue("hid0")},
            {"vendor_id", EncodableValue()},
            {"product_id", EncodableValue()},
            {"usage_page", EncodableValue(12)},
            {"usage", EncodableValue(1)}}),
       "hid  ----:----  unnamed  hid0"},
      {"ids beyond 16 bits, in all their digits",
       Map({{"type", EncodableValue("hid")},
            {"name", EncodableValue("hid1")},
            {"vendor_id", EncodableValue(0x12345)},
            {"product_id", EncodableValue(-1)}}),
       "hid  12345:FFFFFFFF  unnamed  hid1"},
      {"keys left out and values of other kinds",
       Map({{"type", EncodableValue(1)},
            {"vendor_id", EncodableValue("845E")},
            {"product_id", EncodableValue(int64_t{1})}}),
       "?  ?:?  unnamed  ?"},
      {"no map", EncodableValue(EncodableList{}), "?"},
  };
  for (const RowCase& row_case : cases) {
    SCOPED_TRACE(row_case.name);
    EXPECT_EQ(DeviceRow(row_case.value), row_case.row);
  }
}

TEST(ListChangeRowsTest, ShowsEachDeviceConnectedThenEachDisconnected) {
  const EncodableValue test_hid =
      Map({{"type", EncodableValue("hid")},
           {"name", EncodableValue("hid0")},
           {"vendor_id", EncodableValue(0x1209)},
           {"product_id", EncodableValue(0x0001)},
           {"manufacturer", EncodableValue("Sorvane")},
           {"product", EncodableValue("Sorvane Test HID")}});
  const EncodableValue mouse = Map({{"type", EncodableValue("mouse")},
                                    {"name", EncodableValue("m")},
                                    {"vendor_id", EncodableValue()},
                                    {"product_id", EncodableValue()}});
  struct Case {
    const char* name;
    EncodableValue event;
    std::vector<std::string> rows;
  };
  const std::vector<Case> cases = {
      {"the first event",
       Map({{"devices", EncodableValue(EncodableList{mouse})},
            {"added", EncodableValue(EncodableList{})},
            {"removed", EncodableValue(EncodableList{})}}),
       {}},
      {"one connected, one disconnected",
       Map({{"devices", EncodableValue(EncodableList{test_hid})},
            {"added", EncodableValue(EncodableList{test_hid})},
            {"removed", EncodableValue(EncodableList{mouse})}}),
       {"connected  hid  1209:0001  Sorvane Test HID, Sorvane  hid0",
        "disconnected  mouse  ----:----  unnamed  m"}},
      {"no lists", Map({{"devices", EncodableValue()}}), {"?"}},
      {"no map", EncodableValue(1), {"?"}},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    EXPECT_EQ(ListChangeRows(test_case.event), test_case.rows);
  }
}

// After the change, device_type picks the layout: 5 is an interface with class and name, 2 a
// volume with its drives, 3 a port with its name, and another integer such as 6 is printed as it
// is. A string "5" is no integer and leaves a lone ?.
TEST(ChangeRowTest, ShowsTheChangeAndWhatIdentifiesTheDevice) {
  // An interface with neither class_guid nor name gets the text about its broadcast; when the keys
  // are there with values of another kind, both show as ? instead. Drives are joined by spaces,
  // and an empty list reads "no drive". media and network add their word in parentheses when true.
  // The ids sent in the first case get no column of their own.
  const std::vector<RowCase> cases = {
      {"an interface",
       Map({{"change", EncodableValue("added")},
            {"device_type", EncodableValue(5)},
            {"class_guid",
             EncodableValue("{378DE44C-56EF-11D1-BC8C-00A0C91405DD}")},
            {"name", EncodableValue(kMouseName)},
            {"vendor_id", EncodableValue(0x845E)},
            {"product_id", EncodableValue(1)}}),
       std::string(
           "added  interface {378DE44C-56EF-11D1-BC8C-00A0C91405DD}  ") +
           kMouseName},
      {"an interface whose broadcast is too short for its class",
       Map({{"change", EncodableValue("removed")},
            {"device_type", EncodableValue(5)}}),
       "removed  interface, no more in its broadcast"},
      {"a volume of two drives with media",
       Map({{"change", EncodableValue("added")},
            {"device_type", EncodableValue(2)},
            {"drives", EncodableValue(EncodableList{EncodableValue("E:"),
                                                    EncodableValue("F:")})},
            {"media", EncodableValue(true)},
            {"network", EncodableValue(false)}}),
       "added  volume E: F: (media)"},
      {"a network volume of no drive",
       Map({{"change", EncodableValue("removed")},
            {"device_type", EncodableValue(2)},
            {"drives", EncodableValue(EncodableList{})},
            {"media", EncodableValue(false)},
            {"network", EncodableValue(true)}}),
       "removed  volume no drive (network)"},
      {"a port",
       Map({{"change", EncodableValue("added")},
            {"device_type", EncodableValue(3)},
            {"name", EncodableValue("COM3")}}),
       "added  port COM3"},
      {"another device type",
       Map({{"change", EncodableValue("added")},
            {"device_type", EncodableValue(6)}}),
       "added  device type 6"},
      {"keys left out and values of other kinds",
       Map({{"device_type", EncodableValue(5)},
            {"class_guid", EncodableValue(1)},
            {"name", EncodableValue(EncodableList{})}}),
       "?  interface ?  ?"},
      {"a device type of another kind",
       Map({{"change", EncodableValue("added")},
            {"device_type", EncodableValue("5")}}),
       "added  ?"},
      {"no map", EncodableValue("added"), "?"},
  };
  for (const RowCase& row_case : cases) {
    SCOPED_TRACE(row_case.name);
    EXPECT_EQ(ChangeRow(row_case.value), row_case.row);
  }
}

}  // namespace
}  // namespace sorvane_demo
