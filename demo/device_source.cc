/*
 * Settles which devices the demo works with and supplies the texts that explain this to a person.
 * A Windows build asks whether it runs under Wine and, if so, clears leftover test devices; other
 * builds fill the simulated user32 and the simulated HID strings from one list of devices. The
 * DeviceSource that SetUpDeviceSource returns then selects the wording in the functions below.
 */
#include "device_source.h"

#ifdef _WIN32
#include <host_line_ends.h>
#include <test_device.h>
#else
#include <hid_simulation.h>
#include <user32_simulation.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "simulated_devices.h"
#endif

namespace sorvane_demo {

#ifdef _WIN32

DeviceSource SetUpDeviceSource() {
  // Outside Wine the function returns before the unplugging, so no test device is touched there.
  if (!test_device::RunsUnderWine()) {
    return DeviceSource::kWindows;
  }
  // Before the window exists, so that it is not told of the removal of the
  // test devices that an earlier run, or a person watching, left plugged in.
  // A failure shows again when the scripted session plugs them in.
  std::string error;
  test_device::Unplug(test_device::Device::kInterface, &error);
  test_device::Unplug(test_device::Device::kHid, &error);
  return DeviceSource::kWineTestDevice;
}

#else

// Returns the ASCII `text` as UTF-16.
std::u16string Utf16(std::string_view text) {
  // Each char becomes one UTF-16 unit with no UTF-8 decoding, so text outside ASCII would come out
  // as different characters.
  return std::u16string(text.begin(), text.end());
}

void AttachSimulatedDevices(bool with_arriving) {
  // Holds pointers that are used after the loop that collects them, so SimulatedDevices() and
  // SimulatedArrivingDevice() have to return objects that outlive this call, not temporaries.
  std::vector<const SimulatedDevice*> attached;
  for (const SimulatedDevice& device : SimulatedDevices()) {
    attached.push_back(&device);
  }
  if (with_arriving) {
    attached.push_back(&SimulatedArrivingDevice());
  }
  std::vector<user32_simulation::RawInputDevice> devices;
  std::vector<hid_simulation::HidDevice> hid_devices;
  // Fills both lists in one pass, so that a raw input device and its HID strings carry the same
  // name.
  for (const SimulatedDevice* device : attached) {
    const std::string_view name(device->name);
    hid_devices.push_back({Utf16(name), Utf16(device->manufacturer),
                           Utf16(device->product), Utf16(device->serial_number),
                           std::nullopt});
    // The first argument counts from 1 in order of attachment and is never 0. The arriving device
    // comes last, so it leaves the numbers of the others unchanged: after three devices it gets 4.
    // A device without usages passes 0 for both.
    devices.push_back(user32_simulation::MakeRawInputDevice(
        devices.size() + 1, device->raw_input_type, Utf16(name),
        static_cast<DWORD>(device->vendor_id),
        static_cast<DWORD>(device->product_id),
        static_cast<USHORT>(device->usage_page.value_or(0)),
        static_cast<USHORT>(device->usage.value_or(0))));
  }
  // Both lists are built afresh on each call, so a later call with `with_arriving` false hands
  // over lists without the arriving device.
  user32_simulation::SetAttachedRawInputDevices(std::move(devices));
  hid_simulation::SetHidDevices(std::move(hid_devices));
}

DeviceSource SetUpDeviceSource() {
  AttachSimulatedDevices(false);
  return DeviceSource::kSimulated;
}

#endif

std::string DescribeDeviceSource(DeviceSource source, Mode mode) {
  switch (source) {
    case DeviceSource::kSimulated:
      return "Not on Windows: a simulated user32 reports a keyboard, a mouse "
             "and a game pad as its raw input devices; the window and its "
             "device events are simulated.";
    case DeviceSource::kWindows:
      // The mode matters differently per source: on Windows only a watch relies on the machine's
      // own events, while under Wine only the interactive session sends the messages itself.
      return mode == Mode::kWatch
                 ? "Windows: the device count and the device events are this "
                   "machine's."
                 : "Windows: the device count is this machine's; the device "
                   "events are messages the demo sends to the window, as an "
                   "unsigned test driver cannot load here.";
    case DeviceSource::kWineTestDevice:
      return mode == Mode::kInteractive
                 ? "Wine: the device count is Wine's; the device events are "
                   "messages the demo sends to the window."
                 : "Wine: the device count is Wine's; Windows itself announces "
                   "the arrival and removal of the test device and of the HID "
                   "test device to the window, and counts the HID test "
                   "device while it is plugged in.";
  }
  // Reached only by a value outside the enumeration, as each enumerator returns above.
  return "";
}

std::string DescribeCountedDevices(DeviceSource source) {
  const std::string counted =
      "It counts the raw input devices: keyboards, mice and other HID "
      "devices.";
  return source == DeviceSource::kWineTestDevice
             ? counted +
                   " The HID test device is one of them; the test device is "
                   "none: plugging it in leaves the count as it is."
             : counted;
}

std::string HowToChangeDevices(DeviceSource source) {
  if (source == DeviceSource::kWineTestDevice) {
    return "In a second terminal, plug the test device in and out, and watch "
           "each change appear here, as a notification and an event, and in "
           "the window:\n"
           "    scripts/test_device.sh plug\n"
           "    scripts/test_device.sh unplug\n"
           "or the HID test device, which the count counts:\n"
           "    scripts/test_device.sh plug hid\n"
           "    scripts/test_device.sh unplug hid";
  }
  // Serves both remaining sources, as only Wine has the script's test devices.
  return "Plug a device in or out, e.g. a USB mouse.";
}

}  // namespace sorvane_demo
