/*
 * Keeps a fixed table of simulated devices and turns it into the bytes that a Flutter channel
 * carries. Both encoders take the same path: a device becomes a map, the maps become a list, and
 * the standard method codec wraps the result in a success envelope. The arriving device stays out
 * of the table, so the list reply omits it, while the event puts it in as a change. Nothing here
 * changes state after the tables are first built.
 */
#include "simulated_devices.h"

#include <flutter/encodable_value.h>
#include <flutter/standard_method_codec.h>

namespace sorvane_demo {

namespace {

using flutter::EncodableMap;
using flutter::EncodableValue;

// Returns `value` as the channel carries an optional integer.
EncodableValue OptionalInteger(const std::optional<int32_t>& value) {
  // A default EncodableValue is null, so the key stays in the map: the mouse's usage page is sent
  // as null, the game pad's as 1.
  return value.has_value() ? EncodableValue(*value) : EncodableValue();
}

}  // namespace

// Built at the first call and kept until the process ends, so the returned reference stays valid.
// The order of the entries is the order in the encoded lists.
const std::vector<SimulatedDevice>& SimulatedDevices() {
  // A keyboard's and a mouse's ids come from their names, with the
  // interface of the keyboard's first function (MI_00) after the product.
  static const std::vector<SimulatedDevice> kDevices = {
      {RIM_TYPEKEYBOARD, "keyboard",
       R"(\\?\HID#VID_046D&PID_C31C&MI_00#7&2a1b3c4d&0&0000#{884b96c3-56ef-11d1-bc8c-00a0c91405dd})",
       0x046D, 0xC31C, std::nullopt, std::nullopt, "Logitech", "USB Keyboard",
       "0000", R"(HID\VID_046D&PID_C31C&MI_00\7&2A1B3C4D&0&0000)"},
      {RIM_TYPEMOUSE, "mouse",
       R"(\\?\HID#VID_046D&PID_C077#7&1a2b3c4d&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd})",
       0x046D, 0xC077, std::nullopt, std::nullopt, "Logitech",
       "USB Optical Mouse", "0000",
       R"(HID\VID_046D&PID_C077\7&1A2B3C4D&0&0000)"},
      // A game pad: generic desktop controls (usage page 1), game pad
      // (usage 5).
      {RIM_TYPEHID, "hid",
       R"(\\?\HID#VID_045E&PID_028E&IG_00#3&1b2c3d4e&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
       0x045E, 0x028E, 0x01, 0x05, "Microsoft", "Controller", "0A1B2C3D",
       R"(HID\VID_045E&PID_028E&IG_00\3&1B2C3D4E&0&0000)"},
  };
  return kDevices;
}

// Its usage page 0xFF00 is held as an int32_t, so it is encoded as 65280 and not as a negative
// 16-bit number.
const SimulatedDevice& SimulatedArrivingDevice() {
  // A HID device of a vendor-defined usage page.
  static const SimulatedDevice kDevice = {
      RIM_TYPEHID,
      "hid",
      R"(\\?\HID#VID_1209&PID_0001#0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
      0x1209,
      0x0001,
      0xFF00,
      0x01,
      "Sorvane",
      "Sorvane Test HID",
      "0001",
      R"(HID\VID_1209&PID_0001\0000)"};
  return kDevice;
}

namespace {

// Returns the map get_devices gives of `device`.
EncodableValue SimulatedDeviceMap(const SimulatedDevice& device) {
  // The codec writes an integer's type along with its value, so the int32_t fields decide the
  // encoded bytes. EncodableMap is a sorted map: the keys are encoded in their own order,
  // container_id first, whatever the order here.
  return EncodableValue(EncodableMap{
      {EncodableValue("type"), EncodableValue(device.type)},
      {EncodableValue("name"), EncodableValue(device.name)},
      {EncodableValue("vendor_id"), EncodableValue(device.vendor_id)},
      {EncodableValue("product_id"), EncodableValue(device.product_id)},
      {EncodableValue("usage_page"), OptionalInteger(device.usage_page)},
      {EncodableValue("usage"), OptionalInteger(device.usage)},
      {EncodableValue("manufacturer"), EncodableValue(device.manufacturer)},
      {EncodableValue("product"), EncodableValue(device.product)},
      {EncodableValue("serial_number"), EncodableValue(device.serial_number)},
      {EncodableValue("instance_id"), EncodableValue(device.instance_id)},
      // The simulated configuration manager knows no device node.
      {EncodableValue("description"), EncodableValue()},
      {EncodableValue("container_id"), EncodableValue()},
  });
}

// Returns the maps of SimulatedDevices().
flutter::EncodableList SimulatedDeviceMaps() {
  flutter::EncodableList devices;
  for (const SimulatedDevice& device : SimulatedDevices()) {
    devices.push_back(SimulatedDeviceMap(device));
  }
  return devices;
}

}  // namespace

Bytes SimulatedDeviceListReply() {
  const EncodableValue reply(SimulatedDeviceMaps());
  return *flutter::StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(
      &reply);
}

Bytes SimulatedListEvent(bool arrived) {
  flutter::EncodableList devices = SimulatedDeviceMaps();
  // With three devices in the table, an arrival gives four in devices, one in added and none in
  // removed; a removal gives three, none and one. Both change keys are present either way, one
  // with an empty list.
  const flutter::EncodableList changed = {
      SimulatedDeviceMap(SimulatedArrivingDevice())};
  if (arrived) {
    devices.push_back(changed.front());
  }
  const EncodableValue event(EncodableMap{
      {EncodableValue("devices"), EncodableValue(devices)},
      {EncodableValue("added"),
       EncodableValue(arrived ? changed : flutter::EncodableList{})},
      {EncodableValue("removed"),
       EncodableValue(arrived ? flutter::EncodableList{} : changed)},
  });
  return *flutter::StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(
      &event);
}

}  // namespace sorvane_demo
