part of '../sorvane.dart';

/// Whether a device arrived or was removed.
enum DeviceChangeKind {
  /// Windows announced an arrival (`DBT_DEVICEARRIVAL`).
  added,

  /// Windows announced a completed removal (`DBT_DEVICEREMOVECOMPLETE`).
  removed,
}

/// The device types of Windows' device broadcasts (`dbch_devicetype`), as
/// [DeviceChange.deviceType] gives them, to compare with it.
///
/// A change of a type that is none of these keeps its code.
abstract final class DeviceType {
  /// An OEM- or IHV-defined device type (`DBT_DEVTYP_OEM`).
  static const int oem = 0;

  /// A device node (`DBT_DEVTYP_DEVNODE`).
  static const int devNode = 1;

  /// A logical volume, a drive (`DBT_DEVTYP_VOLUME`): [VolumeChange].
  static const int volume = 2;

  /// A serial or parallel port (`DBT_DEVTYP_PORT`): [PortChange].
  static const int port = 3;

  /// A network resource (`DBT_DEVTYP_NET`).
  static const int network = 4;

  /// A device interface (`DBT_DEVTYP_DEVICEINTERFACE`):
  /// [DeviceInterfaceChange].
  static const int deviceInterface = 5;

  /// A file system handle (`DBT_DEVTYP_HANDLE`).
  static const int handle = 6;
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
    if (deviceType == DeviceType.deviceInterface && classGuid != null) {
      return DeviceInterfaceChange(
        kind: kind,
        deviceType: deviceType,
        classGuid: _expect<String>(classGuid, map),
        name: _expect<String>(name, map),
        vendorId: _expect<int?>(map['vendor_id'], map),
        productId: _expect<int?>(map['product_id'], map),
        instanceId: _expect<String?>(map['instance_id'], map),
      );
    }
    if (deviceType == DeviceType.volume && drives != null) {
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
    if (deviceType == DeviceType.port && name != null) {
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

  /// The broadcast's `dbch_devicetype`, one of [DeviceType]'s or another
  /// code: [DeviceType.deviceInterface], [DeviceType.volume],
  /// [DeviceType.port] and so on.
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
    this.instanceId,
  });

  /// The interface class, as `{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}` in
  /// upper case; [DeviceInterfaceClass] has the best known.
  final String classGuid;

  /// The interface's path, as Windows announced it.
  final String name;

  /// The USB vendor id that [name] writes; null when it writes none.
  final int? vendorId;

  /// The USB product id that [name] writes; null when it writes none.
  final int? productId;

  /// The device instance id that [name] carries, in upper case, as
  /// [InputDevice.instanceId] has it; null for a name without one.
  final String? instanceId;

  @override
  bool operator ==(Object other) =>
      other is DeviceInterfaceChange &&
      other.kind == kind &&
      other.deviceType == deviceType &&
      other.classGuid == classGuid &&
      other.name == name &&
      other.vendorId == vendorId &&
      other.productId == productId &&
      other.instanceId == instanceId;

  @override
  int get hashCode => Object.hash(
        kind,
        deviceType,
        classGuid,
        name,
        vendorId,
        productId,
        instanceId,
      );

  @override
  String toString() =>
      'DeviceInterfaceChange(${kind.name}, $classGuid, $name, '
      'vendorId: ${_hexOf(vendorId)}, productId: ${_hexOf(productId)}, '
      'instanceId: $instanceId)';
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
  bool operator ==(Object other) =>
      other is VolumeChange &&
      other.kind == kind &&
      other.deviceType == deviceType &&
      listEquals(other.drives, drives) &&
      other.media == media &&
      other.network == network;

  @override
  int get hashCode =>
      Object.hash(kind, deviceType, Object.hashAll(drives), media, network);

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
  bool operator ==(Object other) =>
      other is PortChange &&
      other.kind == kind &&
      other.deviceType == deviceType &&
      other.name == name;

  @override
  int get hashCode => Object.hash(kind, deviceType, name);

  @override
  String toString() => 'PortChange(${kind.name}, $name)';
}

/// A change of any other broadcast type, or of a broadcast too short to
/// identify its device: only its kind and [deviceType] are known.
final class OtherDeviceChange extends DeviceChange {
  /// Creates the change of a device of [deviceType].
  const OtherDeviceChange({required super.kind, required super.deviceType});

  @override
  bool operator ==(Object other) =>
      other is OtherDeviceChange &&
      other.kind == kind &&
      other.deviceType == deviceType;

  @override
  int get hashCode => Object.hash(kind, deviceType);

  @override
  String toString() => 'OtherDeviceChange(${kind.name}, $deviceType)';
}
