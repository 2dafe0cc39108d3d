#include "device_path_ids.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace sorvane {
namespace {

TEST(DevicePathIdsTest, ReadsTheIdsThatAPathCarries) {
  struct Case {
    const char* name;
    const char* path;
    std::optional<int32_t> vendor_id;
    std::optional<int32_t> product_id;
  };
  const Case cases[] = {
      {"USB device",
       R"(\\?\USB#VID_046D&PID_C52B#5&1a2b3c4d&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed})",
       0x046D, 0xC52B},
      {"HID collection of a composite device",
       R"(\\?\HID#VID_045E&PID_07A5&MI_00#8&22ba7c7&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd})",
       0x045E, 0x07A5},
      {"Wine's mouse",
       R"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})",
       0x845E, 0x0001},
      {"Bluetooth HID with an id of the USB body",
       R"(\\?\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0002046d_PID&b342&Col01#8&2a5a9c5e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       0x046D, 0xB342},
      {"Bluetooth HID with an id of the Bluetooth body",
       R"(\\?\HID#{00001124-0000-1000-8000-00805f9b34fb}_VID&0001004c_PID&0269#9&1f2e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       std::nullopt, 0x0269},
      {"lower case", R"(\\?\hid#vid_abcd&pid_ef01#1&2&0&0)", 0xABCD, 0xEF01},
      {"mixed case digits", R"(\\?\USB#Vid_aBcD&pId_0F0f#1)", 0xABCD, 0x0F0F},
      {"no ids",
       R"(\\?\ACPI#PNP0303#4&1d401fb5&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd})",
       std::nullopt, std::nullopt},
      {"empty path", "", std::nullopt, std::nullopt},
      {"truncated digits", R"(\\?\HID#VID_84&PID_1#0&0000)", std::nullopt,
       std::nullopt},
      {"digits cut off by the end", R"(\\?\USB#VID_045E&PID_07)", 0x045E,
       std::nullopt},
      {"marker at the end", R"(\\?\USB#VID_)", std::nullopt, std::nullopt},
      {"a fifth digit", R"(\\?\USB#VID_045E1&PID_07A5)", std::nullopt, 0x07A5},
      {"a fifth digit 0", R"(\\?\USB#VID_045E0&PID_07A5)", std::nullopt,
       0x07A5},
      {"not a hex digit", R"(\\?\USB#VID_04G5&PID_07A5)", std::nullopt, 0x07A5},
      {"only the first marker counts", R"(\\?\USB#VID_xx&VID_045E)",
       std::nullopt, std::nullopt},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    const DevicePathIds ids = ParseDevicePathIds(test_case.path);
    EXPECT_EQ(ids.vendor_id, test_case.vendor_id);
    EXPECT_EQ(ids.product_id, test_case.product_id);
  }
}

TEST(DevicePathIdsTest, ReadsTheInstanceIdThatAPathCarries) {
  struct Case {
    const char* name;
    const char* path;
    std::optional<std::string> instance_id;
  };
  const Case cases[] = {
      {"Wine's mouse",
       R"(\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})",
       R"(HID\VID_845E&PID_0001\0&0000&0&0)"},
      {"lower case, as Windows writes many names",
       R"(\\?\hid#vid_046d&pid_c52b&mi_00#7&1f0e4f5&0&0000#{884b96c3-56ef-11d1-bc8c-00a0c91405dd})",
       R"(HID\VID_046D&PID_C52B&MI_00\7&1F0E4F5&0&0000)"},
      {"the NT namespace of older names",
       R"(\??\ACPI#PNP0303#4&1d401fb5&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd})",
       R"(ACPI\PNP0303\4&1D401FB5&0)"},
      {"a reference string after the class",
       R"(\\?\ROOT#SYSTEM#0000#{4d1e55b2-f16f-11cf-88cb-001111000030}\kbd)",
       R"(ROOT\SYSTEM\0000)"},
      {"no class", R"(\\?\HID#VID_1111&PID_2222#1)", std::nullopt},
      {"no prefix",
       R"(HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})",
       std::nullopt},
      {"an empty part",
       R"(\\?\HID##0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd})",
       std::nullopt},
      {"a fourth part before the class",
       R"(\\?\HID#A#B#C#{378de44c-56ef-11d1-bc8c-00a0c91405dd})", std::nullopt},
      {"a class cut short",
       R"(\\?\HID#A#B#{378de44c-56ef-11d1-bc8c-00a0c91405d})", std::nullopt},
      {"a class that is no GUID",
       R"(\\?\HID#A#B#{378de44c-56ef-11d1-bc8c-00a0c91405dz})", std::nullopt},
      {"more after the class",
       R"(\\?\HID#A#B#{378de44c-56ef-11d1-bc8c-00a0c91405dd}x)", std::nullopt},
      {"empty path", "", std::nullopt},
  };
  for (const Case& test_case : cases) {
    SCOPED_TRACE(test_case.name);
    EXPECT_EQ(DeviceInstanceId(test_case.path), test_case.instance_id);
  }
}

}  // namespace
}  // namespace sorvane
