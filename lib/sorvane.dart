// The Dart side of the plugin: its device list and count, and the device
// changes Windows announces, over the channels `sorvane` and
// `sorvane/device_changes`. The package only calls the plugin on `sorvane`
// and never sets that channel's method-call handler, which stays the
// application's.

import 'package:flutter/foundation.dart';
import 'package:flutter/services.dart';

/// The plugin's method channel.
const MethodChannel _channel = MethodChannel('sorvane');

/// The plugin's event channel of device changes.
const EventChannel _deviceChangesChannel =
    EventChannel('sorvane/device_changes');

/// The `dbch_devicetype` of a device interface broadcast.
const int _deviceInterfaceType = 5;

/// The `dbch_devicetype` of a volume broadcast.
const int _volumeType = 2;

/// The `dbch_devicetype` of a port broadcast.
const int _portType = 3;

/// Returns the number of raw input devices (mice, keyboards and other HID
/// devices) attached to the machine.
///
/// Windows only: elsewhere this and [devices] fail with a
/// `MissingPluginException`, and [deviceChanges] never emits (Flutter
/// reports its failed `listen` to `FlutterError.onError`). Throws a
/// [PlatformException] with the code `unavailable` when Windows cannot list
/// the devices, as the plugin sends it: its `details` is the Windows error
/// code, an [int]. Throws a [FormatException] when the reply is not a count.
Future<int> devicesCount() async {
  final Object? count = await _channel.invokeMethod<Object?>(
    'get_devices_count',
  );
  return _expect<int>(count, count);
}

/// Returns the raw input devices attached to the machine, in the order
/// Windows lists them.
///
/// A device removed while the list is read is left out. Throws a
/// [PlatformException] with the code `unavailable`, as [devicesCount] does,
/// and a [FormatException] when the reply is not a list of devices.
Future<List<InputDevice>> devices() async {
  // invokeListMethod would cast the reply, and fail with a TypeError on
  // what is not a list.
  final Object? reply = await _channel.invokeMethod<Object?>('get_devices');
  return List<InputDevice>.unmodifiable(
    _expect<List<Object?>>(reply, reply).map(InputDevice._fromMap),
  );
}

/// The device changes Windows announces to the application's window, from
/// the moment the first listener subscribes until the last one cancels.
///
/// One broadcast stream serves the whole application: every listener sees
/// every change. An event that is not a device change as the plugin sends it
/// arrives as a [FormatException] error on the stream, and the stream goes
/// on; keys that this version does not know are ignored. The plugin reports
/// changes once the application's window has been shown.
///
/// An application that handles the plugin's `device_added` and
/// `device_removed` calls on `MethodChannel('sorvane')` itself keeps them:
/// this package never sets that channel's method-call handler. One that
/// does not can set a handler that ignores them, as the example does, so
/// that debug builds do not warn of each call dropped.
Stream<DeviceChange> get deviceChanges => _deviceChanges;

/// The one stream behind [deviceChanges].
final Stream<DeviceChange> _deviceChanges = _deviceChangesChannel
    .receiveBroadcastStream()
    .map(DeviceChange._fromEvent);

/// Returns [value] as a [T], or throws a [FormatException] that shows
/// [source], the reply or event it was read from.
T _expect<T>(Object? value, Object? source) {
  if (value is T) {
    return value;
  }
  throw FormatException(
    'Expected a $T from the plugin, got ${value.runtimeType} $value',
    source,
  );
}

/// Returns [value] as a map, or throws a [FormatException].
Map<Object?, Object?> _expectMap(Object? value) =>
    _expect<Map<Object?, Object?>>(value, value);

/// The kind of a raw input device.
enum InputDeviceType {
  /// A mouse (`RIM_TYPEMOUSE`).
  mouse,

  /// A keyboard (`RIM_TYPEKEYBOARD`).
  keyboard,

  /// Any other human interface device (`RIM_TYPEHID`).
  hid;

  /// Returns the type the plugin names [value], or throws a
  /// [FormatException] that shows [source].
  static InputDeviceType _fromName(Object? value, Object? source) =>
      switch (value) {
        'mouse' => InputDeviceType.mouse,
        'keyboard' => InputDeviceType.keyboard,
        'hid' => InputDeviceType.hid,
        _ => throw FormatException('Unknown device type $value', source),
      };
}

/// A raw input device attached to the machine.
@immutable
final class InputDevice {
  /// Creates a device with the given identity.
  const InputDevice({
    required this.type,
    required this.name,
    this.vendorId,
    this.productId,
    this.usagePage,
    this.usage,
  });

  /// Returns the device that [value], one entry of the plugin's list,
  /// describes.
  factory InputDevice._fromMap(Object? value) {
    final Map<Object?, Object?> map = _expectMap(value);
    return InputDevice(
      type: InputDeviceType._fromName(map['type'], map),
      name: _expect<String>(map['name'], map),
      vendorId: _expect<int?>(map['vendor_id'], map),
      productId: _expect<int?>(map['product_id'], map),
      usagePage: _expect<int?>(map['usage_page'], map),
      usage: _expect<int?>(map['usage'], map),
    );
  }

  /// Whether the device is a mouse, a keyboard or another HID device.
  final InputDeviceType type;

  /// The device's interface path, e.g.
  /// `\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd}`.
  final String name;

  /// The USB vendor id: a HID device's own, a mouse's or keyboard's as its
  /// [name] writes it; null when the name carries none.
  final int? vendorId;

  /// The USB product id, found as [vendorId] is; null when there is none.
  final int? productId;

  /// A HID device's usage page; null for a mouse or a keyboard.
  final int? usagePage;

  /// A HID device's usage within its [usagePage]; null for a mouse or a
  /// keyboard.
  final int? usage;

  @override
  String toString() =>
      'InputDevice(${type.name}, $name, vendorId: $vendorId, '
      'productId: $productId, usagePage: $usagePage, usage: $usage)';
}

/// Whether a device arrived or was removed.
enum DeviceChangeKind {
  /// Windows announced an arrival (`DBT_DEVICEARRIVAL`).
  added,

  /// Windows announced a completed removal (`DBT_DEVICEREMOVECOMPLETE`).
  removed,
}

/// A device change that Windows announced to the application's window.
///
/// Each broadcast type that identifies its device has a subclass of its own;
/// [OtherDeviceChange] is any other, and a broadcast too short to identify
/// its device.
@immutable
sealed class DeviceChange {
  /// Creates a change of [kind] of a device of [deviceType].
  const DeviceChange({required this.kind, required this.deviceType});

  /// Returns the change that [event], one event of the plugin's stream,
  /// describes.
  factory DeviceChange._fromEvent(Object? event) {
    final Map<Object?, Object?> map = _expectMap(event);
    final DeviceChangeKind kind = switch (map['change']) {
      'added' => DeviceChangeKind.added,
      'removed' => DeviceChangeKind.removed,
      final Object? other => throw FormatException(
          'Unknown device change $other',
          map,
        ),
    };
    final int deviceType = _expect<int>(map['device_type'], map);
    final Object? classGuid = map['class_guid'];
    final Object? drives = map['drives'];
    final Object? name = map['name'];
    if (deviceType == _deviceInterfaceType && classGuid != null) {
      return DeviceInterfaceChange(
        kind: kind,
        deviceType: deviceType,
        classGuid: _expect<String>(classGuid, map),
        name: _expect<String>(name, map),
        vendorId: _expect<int?>(map['vendor_id'], map),
        productId: _expect<int?>(map['product_id'], map),
      );
    }
    if (deviceType == _volumeType && drives != null) {
      return VolumeChange(
        kind: kind,
        deviceType: deviceType,
        drives: List<String>.unmodifiable(
          _expect<List<Object?>>(drives, map)
              .map((Object? drive) => _expect<String>(drive, map)),
        ),
        media: _expect<bool>(map['media'], map),
        network: _expect<bool>(map['network'], map),
      );
    }
    if (deviceType == _portType && name != null) {
      return PortChange(
        kind: kind,
        deviceType: deviceType,
        name: _expect<String>(name, map),
      );
    }
    return OtherDeviceChange(kind: kind, deviceType: deviceType);
  }

  /// Whether the device arrived or was removed.
  final DeviceChangeKind kind;

  /// The broadcast's `dbch_devicetype`: 5 for a device interface, 2 for a
  /// volume, 3 for a port, and so on.
  final int deviceType;
}

/// A device interface arrived or was removed (`DBT_DEVTYP_DEVICEINTERFACE`).
final class DeviceInterfaceChange extends DeviceChange {
  /// Creates the change of the interface with the given identity.
  const DeviceInterfaceChange({
    required super.kind,
    required super.deviceType,
    required this.classGuid,
    required this.name,
    this.vendorId,
    this.productId,
  });

  /// The interface class, as `{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}` in
  /// upper case.
  final String classGuid;

  /// The interface's path, as Windows announced it.
  final String name;

  /// The USB vendor id that [name] writes; null when it writes none.
  final int? vendorId;

  /// The USB product id that [name] writes; null when it writes none.
  final int? productId;

  @override
  String toString() =>
      'DeviceInterfaceChange(${kind.name}, $classGuid, $name, '
      'vendorId: $vendorId, productId: $productId)';
}

/// A volume arrived or was removed (`DBT_DEVTYP_VOLUME`).
final class VolumeChange extends DeviceChange {
  /// Creates the change of the given drives.
  const VolumeChange({
    required super.kind,
    required super.deviceType,
    required this.drives,
    required this.media,
    required this.network,
  });

  /// The drives the change is about, in order, such as `E:` and `F:`.
  final List<String> drives;

  /// Whether the change is of the media in the drives (`DBTF_MEDIA`), such
  /// as a disc inserted, rather than of the drives themselves.
  final bool media;

  /// Whether the drives are network drives (`DBTF_NET`).
  final bool network;

  @override
  String toString() =>
      'VolumeChange(${kind.name}, $drives, media: $media, network: $network)';
}

/// A serial or parallel port arrived or was removed (`DBT_DEVTYP_PORT`).
final class PortChange extends DeviceChange {
  /// Creates the change of the port with the given name.
  const PortChange({
    required super.kind,
    required super.deviceType,
    required this.name,
  });

  /// The port's name, such as `COM3`.
  final String name;

  @override
  String toString() => 'PortChange(${kind.name}, $name)';
}

/// A change of any other broadcast type, or of a broadcast too short to
/// identify its device: only its kind and [deviceType] are known.
final class OtherDeviceChange extends DeviceChange {
  /// Creates the change of a device of [deviceType].
  const OtherDeviceChange({required super.kind, required super.deviceType});

  @override
  String toString() => 'OtherDeviceChange(${kind.name}, $deviceType)';
}
