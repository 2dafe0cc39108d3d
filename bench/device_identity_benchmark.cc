// A device-list request with three devices, an arrival of a device interface
// while the Dart side listens on "sorvane/device_changes", and the events of
// "sorvane/input_devices" for a fourth device that comes and goes, bytes to
// bytes through the engine host and the channels, against the same paths to
// handlers of the benchmark's own that send the plugin's values built from
// constants: the difference is the plugin's asking Windows, opening the
// devices for their strings and reading the broadcast, and its making values
// of what it read.

#include <benchmark/benchmark.h>
#include <dbt.h>
#include <engine_host.h>
#include <flutter/encodable_value.h>
#include <flutter/event_channel.h>
#include <flutter/event_sink.h>
#include <flutter/event_stream_handler_functions.h>
#include <flutter/method_channel.h>
#include <flutter/plugin_registrar_windows.h>
#include <flutter/standard_method_codec.h>
#include <hid_simulation.h>
#include <user32_simulation.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "channel_paths.h"
#include "figures.h"

namespace sorvane_bench {
namespace {

// The event channel of device changes, as the Dart side opens it.
constexpr char kDeviceChanges[] = "sorvane/device_changes";

// The event channel of the watched device list, as the Dart side opens it.
constexpr char kInputDevices[] = "sorvane/input_devices";

// The interface path of a USB flash drive, 100 characters that carry VID_
// and PID_, as an arrival's broadcast names it.
constexpr char kInterfaceName[] =
    R"(\\?\USB#VID_0781&PID_5581#4C530001230719103283A1B2C3D4E5F6A7B#{a5dcbf10-6530-11d2-901f-00c04fb951ed})";
static_assert(sizeof(kInterfaceName) - 1 == 100);

// The interface class of USB devices, as the broadcast holds it and as the
// event writes it.
constexpr GUID kUsbDeviceClass = {
    0xA5DCBF10,
    0x6530,
    0x11D2,
    {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
constexpr char kUsbDeviceClassText[] = "{A5DCBF10-6530-11D2-901F-00C04FB951ED}";

// The device instance id that kInterfaceName carries.
constexpr char kInterfaceInstanceId[] =
    R"(USB\VID_0781&PID_5581\4C530001230719103283A1B2C3D4E5F6A7B)";

// The vendor and product that kInterfaceName carries.
constexpr int32_t kInterfaceVendorId = 0x0781;
constexpr int32_t kInterfaceProductId = 0x5581;

// A raw input device of the simulated machine, with what get_devices tells
// of it.
struct ListedDevice {
  // The device's RIM_TYPE..., as its info carries it.
  DWORD type;
  // What get_devices calls the type.
  const char* type_name;
  // The device's interface path.
  const char* name;
  // The ids its info carries for a HID device, its name for the others.
  int32_t vendor_id;
  int32_t product_id;
  // A HID device's usage page and usage, which its info carries.
  std::optional<int32_t> usage_page;
  std::optional<int32_t> usage;
  // The instance id its name carries.
  const char* instance_id;
  // The product string it gives; each also gives kManufacturer and
  // kSerialNumber.
  const char* product;
};

// The manufacturer and serial number strings every listed device gives.
constexpr char kManufacturer[] = "Logitech";
constexpr char kSerialNumber[] = "0000";

// A wireless receiver's mouse, keyboard and consumer control, listed in this
// order; the mouse and keyboard carry their ids in their names only.
const ListedDevice kListedDevices[] = {
    {RIM_TYPEMOUSE, "mouse",
     R"(\\?\HID#VID_046D&PID_C52B&MI_01&Col01#8&2e9c5a1f&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd})",
     0x046D, 0xC52B, std::nullopt, std::nullopt,
     R"(HID\VID_046D&PID_C52B&MI_01&COL01\8&2E9C5A1F&0&0000)",
     "USB Receiver Mouse"},
    {RIM_TYPEKEYBOARD, "keyboard",
     R"(\\?\HID#VID_046D&PID_C52B&MI_00#8&1f56b9a8&0&0000#{884b96c3-56ef-11d1-bc8c-00a0c91405dd})",
     0x046D, 0xC52B, std::nullopt, std::nullopt,
     R"(HID\VID_046D&PID_C52B&MI_00\8&1F56B9A8&0&0000)",
     "USB Receiver Keyboard"},
    {RIM_TYPEHID, "hid",
     R"(\\?\HID#VID_046D&PID_C52B&MI_01&Col02#8&2e9c5a1f&0&0001#{4d1e55b2-f16f-11cf-88cb-001111000030})",
     0x046D, 0xC52B, 0x000C, 0x0001,
     R"(HID\VID_046D&PID_C52B&MI_01&COL02\8&2E9C5A1F&0&0001)",
     "USB Receiver Consumer Control"},
};

// A fourth device, which comes and goes while the list is watched.
const ListedDevice kNewDevice = {
    RIM_TYPEHID,
    "hid",
    R"(\\?\HID#VID_046D&PID_C52B&MI_02#8&3a1b2c3d&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030})",
    0x046D,
    0xC52B,
    0xFF00,
    0x0001,
    R"(HID\VID_046D&PID_C52B&MI_02\8&3A1B2C3D&0&0000)",
    "USB Receiver Vendor Control"};

// The success envelope without a value, the reply to "listen".
const Bytes kEmptySuccess = {0x00, 0x00};

// Returns a value holding `value` (a string, list or map), moved in, as the
// plugin makes its values.
template <typename T>
flutter::EncodableValue Holding(T value) {
  return flutter::EncodableValue(std::in_place_type<T>, std::move(value));
}

// Returns `integer` as a 32-bit integer value, or null when there is none.
flutter::EncodableValue IntegerOrNull(std::optional<int32_t> integer) {
  return integer ? flutter::EncodableValue(*integer)
                 : flutter::EncodableValue();
}

// Returns the event of the arrival of kInterfaceName, built from constants
// as the plugin builds it from the broadcast.
flutter::EncodableValue ConstantInterfaceEvent() {
  flutter::EncodableMap event;
  event.emplace(flutter::EncodableValue("change"),
                flutter::EncodableValue("added"));
  event.emplace(flutter::EncodableValue("device_type"),
                flutter::EncodableValue(int32_t{DBT_DEVTYP_DEVICEINTERFACE}));
  event.emplace(flutter::EncodableValue("class_guid"),
                Holding(std::string(kUsbDeviceClassText)));
  event.emplace(flutter::EncodableValue("name"),
                Holding(std::string(kInterfaceName)));
  event.emplace(flutter::EncodableValue("instance_id"),
                Holding(std::string(kInterfaceInstanceId)));
  event.emplace(flutter::EncodableValue("vendor_id"),
                flutter::EncodableValue(kInterfaceVendorId));
  event.emplace(flutter::EncodableValue("product_id"),
                flutter::EncodableValue(kInterfaceProductId));
  return Holding(std::move(event));
}

// Returns the map of `listed`, built from constants as the plugin builds it
// from what Windows reports.
flutter::EncodableValue ConstantDevice(const ListedDevice& listed) {
  flutter::EncodableMap device;
  device.emplace(flutter::EncodableValue("type"),
                 flutter::EncodableValue(listed.type_name));
  device.emplace(flutter::EncodableValue("name"),
                 Holding(std::string(listed.name)));
  device.emplace(flutter::EncodableValue("vendor_id"),
                 flutter::EncodableValue(listed.vendor_id));
  device.emplace(flutter::EncodableValue("product_id"),
                 flutter::EncodableValue(listed.product_id));
  device.emplace(flutter::EncodableValue("usage_page"),
                 IntegerOrNull(listed.usage_page));
  device.emplace(flutter::EncodableValue("usage"), IntegerOrNull(listed.usage));
  device.emplace(flutter::EncodableValue("manufacturer"),
                 Holding(std::string(kManufacturer)));
  device.emplace(flutter::EncodableValue("product"),
                 Holding(std::string(listed.product)));
  device.emplace(flutter::EncodableValue("serial_number"),
                 Holding(std::string(kSerialNumber)));
  device.emplace(flutter::EncodableValue("instance_id"),
                 Holding(std::string(listed.instance_id)));
  device.emplace(flutter::EncodableValue("description"),
                 flutter::EncodableValue());
  device.emplace(flutter::EncodableValue("container_id"),
                 flutter::EncodableValue());
  return Holding(std::move(device));
}

// Returns the list of kListedDevices, then of `also` when given, built from
// constants as the plugin builds it from what Windows reports.
flutter::EncodableList ConstantDevices(const ListedDevice* also = nullptr) {
  flutter::EncodableList devices;
  devices.reserve(std::size(kListedDevices));
  for (const ListedDevice& listed : kListedDevices) {
    devices.push_back(ConstantDevice(listed));
  }
  if (also != nullptr) {
    devices.push_back(ConstantDevice(*also));
  }
  return devices;
}

// Returns the list of kListedDevices, built from constants.
flutter::EncodableValue ConstantDeviceList() {
  return Holding(ConstantDevices());
}

// Returns the event of the watched list with kNewDevice `added` or, if not,
// removed, built from constants as the plugin builds it.
flutter::EncodableValue ConstantListEvent(bool added) {
  flutter::EncodableList changed;
  changed.push_back(ConstantDevice(kNewDevice));
  flutter::EncodableMap event;
  event.emplace(flutter::EncodableValue("devices"),
                Holding(ConstantDevices(added ? &kNewDevice : nullptr)));
  event.emplace(flutter::EncodableValue("added"),
                Holding(added ? changed : flutter::EncodableList{}));
  event.emplace(flutter::EncodableValue("removed"),
                Holding(added ? flutter::EncodableList{} : changed));
  return Holding(std::move(event));
}

// Returns the success envelope of `value`.
Bytes SuccessEnvelope(const flutter::EncodableValue& value) {
  return *flutter::StandardMethodCodec::GetInstance().EncodeSuccessEnvelope(
      &value);
}

// Returns the UTF-16 form of `text`, whose characters are all ASCII.
std::u16string Widened(const char* text) {
  return std::u16string(text, text + std::strlen(text));
}

// Returns the bytes of the broadcast of an arrival of kInterfaceName, as
// Windows lays it out: the fixed part, then the name with its NUL.
Bytes InterfaceBroadcast() {
  const size_t name_offset =
      offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
  const std::u16string name = Widened(kInterfaceName);
  DEV_BROADCAST_DEVICEINTERFACE_W fixed_part;
  std::memset(&fixed_part, 0, sizeof(fixed_part));
  fixed_part.dbcc_size =
      static_cast<DWORD>(name_offset + (name.size() + 1) * sizeof(WCHAR));
  fixed_part.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  fixed_part.dbcc_classguid = kUsbDeviceClass;
  Bytes bytes(fixed_part.dbcc_size);
  std::memcpy(bytes.data(), &fixed_part, name_offset);
  std::memcpy(bytes.data() + name_offset, name.c_str(),
              (name.size() + 1) * sizeof(WCHAR));
  return bytes;
}

// Returns the raw input devices of kListedDevices, then of `also` when
// given, with the handles 1, 2, and so on.
std::vector<user32_simulation::RawInputDevice> RawInputDevices(
    const ListedDevice* also = nullptr) {
  std::vector<const ListedDevice*> listed;
  for (const ListedDevice& device : kListedDevices) {
    listed.push_back(&device);
  }
  if (also != nullptr) {
    listed.push_back(also);
  }
  std::vector<user32_simulation::RawInputDevice> devices;
  for (const ListedDevice* device : listed) {
    devices.push_back(user32_simulation::MakeRawInputDevice(
        devices.size() + 1, device->type, Widened(device->name),
        static_cast<DWORD>(device->vendor_id),
        static_cast<DWORD>(device->product_id),
        static_cast<USHORT>(device->usage_page.value_or(0)),
        static_cast<USHORT>(device->usage.value_or(0))));
  }
  return devices;
}

// Attaches kListedDevices to the simulated machine while it lives, with the
// strings of them and of kNewDevice, and then none, as the other benchmarks
// expect.
class AttachedListedDevices {
 public:
  // Attaches kListedDevices, with the handles 1 to 3.
  AttachedListedDevices() {
    user32_simulation::SetAttachedRawInputDevices(RawInputDevices());
    std::vector<hid_simulation::HidDevice> strings;
    for (const ListedDevice& listed : kListedDevices) {
      strings.push_back(Strings(listed));
    }
    strings.push_back(Strings(kNewDevice));
    hid_simulation::SetHidDevices(std::move(strings));
  }

  // Detaches them.
  ~AttachedListedDevices() {
    user32_simulation::Reset();
    hid_simulation::Reset();
  }

  AttachedListedDevices(const AttachedListedDevices&) = delete;
  AttachedListedDevices& operator=(const AttachedListedDevices&) = delete;

 private:
  // Returns the strings `listed` gives.
  static hid_simulation::HidDevice Strings(const ListedDevice& listed) {
    return {Widened(listed.name), Widened(kManufacturer),
            Widened(listed.product), Widened(kSerialNumber), std::nullopt};
  }
};

// Measures get_devices requests delivered to `registrar` of `host`, from the
// request's bytes to the bytes of its reply, once a first one got the list of
// kListedDevices.
void MeasureDeviceListRequests(benchmark::State& state,
                               engine_host::EngineHost& host,
                               FlutterDesktopPluginRegistrarRef registrar) {
  const Bytes request = {
      0x07, 0x0b,  // string of 11 bytes
      'g',  'e',  't', '_', 'd', 'e', 'v', 'i', 'c', 'e', 's',
      0x00,  // no arguments
  };
  if (host.DeliverMessage(registrar, kChannel, request) !=
      SuccessEnvelope(ConstantDeviceList())) {
    state.SkipWithError("the request did not get the expected reply");
    return;
  }
  MeasurePerOperation(state, 1, [&] {
    benchmark::DoNotOptimize(host.DeliverMessage(registrar, kChannel, request));
  });
}

// The plugin, with kListedDevices attached.
void BM_DeviceListRequest(benchmark::State& state) {
  const AttachedListedDevices attached;
  engine_host::EngineHost host;
  MeasureDeviceListRequests(state, host, RegisterPlugin(host));
}
BENCHMARK(BM_DeviceListRequest);

// A handler that replies with the list of kListedDevices, built from
// constants, without asking Windows or looking at the call.
void BM_DeviceListRequestBaseline(benchmark::State& state) {
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  OpenChannel(WrapperRegistrar(registrar))
      ->SetMethodCallHandler([](const auto&, auto result) {
        result->Success(ConstantDeviceList());
      });
  MeasureDeviceListRequests(state, host, registrar);
}
BENCHMARK(BM_DeviceListRequestBaseline);

// The sink of a baseline's event channel while it is listened to; else null.
using Sink = std::unique_ptr<flutter::EventSink<flutter::EncodableValue>>;

// Opens the event channel `name` on `registrar` and returns where it keeps
// its listener's sink.
std::shared_ptr<Sink> OpenEventChannel(
    flutter::PluginRegistrarWindows* registrar, const char* name) {
  auto sink = std::make_shared<Sink>();
  flutter::EventChannel<flutter::EncodableValue>(
      registrar->messenger(), name,
      &flutter::StandardMethodCodec::GetInstance())
      .SetStreamHandler(
          std::make_unique<
              flutter::StreamHandlerFunctions<flutter::EncodableValue>>(
              [sink](const flutter::EncodableValue*, Sink&& events) {
                *sink = std::move(events);
                return nullptr;
              },
              [sink](const flutter::EncodableValue*) {
                sink->reset();
                return nullptr;
              }));
  return sink;
}

// Measures arrivals of kInterfaceName told to `host`'s window while the Dart
// side listens on kDeviceChanges, from the window message to the bytes the
// engine host receives, once a first one sent the notification and the event
// through `registrar`.
void MeasureListenedArrivals(benchmark::State& state,
                             engine_host::EngineHost& host,
                             FlutterDesktopPluginRegistrarRef registrar) {
  const Bytes listen = {
      0x07, 0x06,  // string of 6 bytes
      'l',  'i',  's', 't', 'e', 'n',
      0x00,  // no arguments
  };
  if (host.DeliverMessage(registrar, kDeviceChanges, listen) != kEmptySuccess) {
    state.SkipWithError("listening did not get the expected reply");
    return;
  }
  const Bytes broadcast = InterfaceBroadcast();
  MeasureArrivals(
      state, host, registrar, reinterpret_cast<LPARAM>(broadcast.data()),
      {{kChannel, kArrivalNotification},
       {kDeviceChanges, SuccessEnvelope(ConstantInterfaceEvent())}});
}

// The plugin.
void BM_ListenedInterfaceArrival(benchmark::State& state) {
  engine_host::EngineHost host;
  MeasureListenedArrivals(state, host, RegisterPlugin(host));
}
BENCHMARK(BM_ListenedInterfaceArrival);

// A delegate that invokes "device_added" with 5 on every message and, while
// its own event channel of the same name is listened to, sends the event of
// kInterfaceName built from constants.
void BM_ListenedInterfaceArrivalBaseline(benchmark::State& state) {
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  flutter::PluginRegistrarWindows* wrapper_registrar =
      WrapperRegistrar(registrar);
  const std::shared_ptr<Sink> sink =
      OpenEventChannel(wrapper_registrar, kDeviceChanges);
  wrapper_registrar->RegisterTopLevelWindowProcDelegate(
      [channel = OpenChannel(wrapper_registrar), sink](HWND, UINT, WPARAM,
                                                       LPARAM) {
        // As the plugin makes and returns its result.
        std::optional<LRESULT> result;
        channel->InvokeMethod("device_added",
                              std::make_unique<flutter::EncodableValue>(5));
        if (*sink) {
          (*sink)->Success(ConstantInterfaceEvent());
        }
        return result;
      });
  MeasureListenedArrivals(state, host, registrar);
}
BENCHMARK(BM_ListenedInterfaceArrivalBaseline);

// Measures the comings and goings of kNewDevice while the Dart side listens
// on kInputDevices of `registrar` of `host`, each a table of the simulated
// machine and a device message, from the message to the bytes of the event
// the engine host receives, once a first pair sent the events of
// ConstantListEvent.
void MeasureListEvents(benchmark::State& state, engine_host::EngineHost& host,
                       FlutterDesktopPluginRegistrarRef registrar) {
  const Bytes listen = {
      0x07, 0x06,  // string of 6 bytes
      'l',  'i',  's', 't', 'e', 'n',
      0x00,  // no arguments
  };
  if (host.DeliverMessage(registrar, kInputDevices, listen) != kEmptySuccess) {
    state.SkipWithError("listening did not get the expected reply");
    return;
  }
  host.ClearSentMessages(registrar);
  const std::vector<user32_simulation::RawInputDevice> three =
      RawInputDevices();
  const std::vector<user32_simulation::RawInputDevice> four =
      RawInputDevices(&kNewDevice);
  const auto come_and_go = [&] {
    user32_simulation::SetAttachedRawInputDevices(four);
    host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
    user32_simulation::SetAttachedRawInputDevices(three);
    host.SendWindowMessage(WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
  };
  come_and_go();
  if (!SentExactly(
          host, registrar,
          {{kInputDevices, SuccessEnvelope(ConstantListEvent(true))},
           {kInputDevices, SuccessEnvelope(ConstantListEvent(false))}})) {
    state.SkipWithError("the device did not get the expected events");
    return;
  }
  MeasurePerOperation(state, 2, [&] {
    come_and_go();
    host.ClearSentMessages(registrar);
  });
}

// The plugin, with kListedDevices attached.
void BM_ListEvent(benchmark::State& state) {
  const AttachedListedDevices attached;
  engine_host::EngineHost host;
  MeasureListEvents(state, host, RegisterPlugin(host));
}
BENCHMARK(BM_ListEvent);

// A delegate that, while its own event channel of the same name is listened
// to, sends the events of kNewDevice's coming and going, built from
// constants, in turn on each device message.
void BM_ListEventBaseline(benchmark::State& state) {
  const AttachedListedDevices attached;
  engine_host::EngineHost host;
  const FlutterDesktopPluginRegistrarRef registrar = host.CreateRegistrar();
  flutter::PluginRegistrarWindows* wrapper_registrar =
      WrapperRegistrar(registrar);
  const std::shared_ptr<Sink> sink =
      OpenEventChannel(wrapper_registrar, kInputDevices);
  wrapper_registrar->RegisterTopLevelWindowProcDelegate(
      [sink, added = false](HWND, UINT message, WPARAM, LPARAM) mutable {
        // As the plugin makes and returns its result.
        std::optional<LRESULT> result;
        if (message == WM_DEVICECHANGE && *sink) {
          added = !added;
          (*sink)->Success(ConstantListEvent(added));
        }
        return result;
      });
  MeasureListEvents(state, host, registrar);
}
BENCHMARK(BM_ListEventBaseline);

}  // namespace
}  // namespace sorvane_bench
