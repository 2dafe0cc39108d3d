part of '../sorvane.dart';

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

/// A raw input device attached to the machine: what it is, its names in a
/// person's words and what identifies it.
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
    this.manufacturer,
    this.product,
    this.serialNumber,
    this.instanceId,
    this.description,
    this.containerId,
  });

  /// Returns the device that [value], one device of the plugin's lists,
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
      manufacturer: _expect<String?>(map['manufacturer'], map),
      product: _expect<String?>(map['product'], map),
      serialNumber: _expect<String?>(map['serial_number'], map),
      instanceId: _expect<String?>(map['instance_id'], map),
      description: _expect<String?>(map['description'], map),
      containerId: _expect<String?>(map['container_id'], map),
    );
  }

  /// Returns the devices of [value], a list of the plugin's, in its order.
  static List<InputDevice> _listFrom(Object? value, Object? source) =>
      List<InputDevice>.unmodifiable(
        _expect<List<Object?>>(value, source).map(InputDevice._fromMap),
      );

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

  /// The maker's name that the device gives, e.g. `The Wine Project`; null
  /// when it gives none or cannot be asked.
  final String? manufacturer;

  /// The product's name that the device gives, e.g. `Wine HID mouse`; null
  /// when it gives none or cannot be asked.
  final String? product;

  /// The serial number that the device gives; null when it gives none or
  /// cannot be asked. Two devices of one model differ in it, where they
  /// have one.
  final String? serialNumber;

  /// The device instance id that [name] carries, in upper case, e.g.
  /// `HID\VID_845E&PID_0001\0&0000&0&0`; null for a name without one.
  final String? instanceId;

  /// The device's friendly name, else its device description, as Windows
  /// keeps them; null where Windows has neither.
  final String? description;

  /// The id that Windows gives every part of one physical device, as
  /// `{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}` in upper case: the devices of
  /// one keyboard with a touchpad share it. Null where Windows has none.
  final String? containerId;

  @override
  bool operator ==(Object other) =>
      other is InputDevice &&
      other.type == type &&
      other.name == name &&
      other.vendorId == vendorId &&
      other.productId == productId &&
      other.usagePage == usagePage &&
      other.usage == usage &&
      other.manufacturer == manufacturer &&
      other.product == product &&
      other.serialNumber == serialNumber &&
      other.instanceId == instanceId &&
      other.description == description &&
      other.containerId == containerId;

  @override
  int get hashCode => Object.hash(
        type,
        name,
        vendorId,
        productId,
        usagePage,
        usage,
        manufacturer,
        product,
        serialNumber,
        instanceId,
        description,
        containerId,
      );

  @override
  String toString() {
    final String known = _knownFields(<String, Object?>{
      'usagePage': usagePage == null ? null : _hexOf(usagePage),
      'usage': usage == null ? null : _hexOf(usage),
      'manufacturer': manufacturer,
      'product': product,
      'serialNumber': serialNumber,
      'instanceId': instanceId,
      'description': description,
      'containerId': containerId,
    });
    return 'InputDevice(${type.name}, $name, vendorId: ${_hexOf(vendorId)}, '
        'productId: ${_hexOf(productId)}$known)';
  }
}

/// One update of the watched list of raw input devices: the whole list, and
/// the devices connected and disconnected since the update before.
@immutable
final class InputDevicesUpdate {
  /// Creates the update of the list [devices], to which [added] came and
  /// from which [removed] went.
  const InputDevicesUpdate({
    required this.devices,
    this.added = const <InputDevice>[],
    this.removed = const <InputDevice>[],
  });

  /// Returns the update that [event], one event of the plugin's stream,
  /// describes.
  factory InputDevicesUpdate._fromEvent(Object? event) {
    final Map<Object?, Object?> map = _expectMap(event);
    return InputDevicesUpdate(
      devices: InputDevice._listFrom(map['devices'], map),
      added: InputDevice._listFrom(map['added'], map),
      removed: InputDevice._listFrom(map['removed'], map),
    );
  }

  /// The raw input devices attached now, in the order Windows lists them.
  final List<InputDevice> devices;

  /// The devices of [devices] that are new since the update before; none in
  /// a listener's first update.
  final List<InputDevice> added;

  /// The devices that have gone since the update before, as that update had
  /// them: their names can no longer be read.
  final List<InputDevice> removed;

  @override
  bool operator ==(Object other) =>
      other is InputDevicesUpdate &&
      listEquals(other.devices, devices) &&
      listEquals(other.added, added) &&
      listEquals(other.removed, removed);

  @override
  int get hashCode => Object.hash(
        Object.hashAll(devices),
        Object.hashAll(added),
        Object.hashAll(removed),
      );

  @override
  String toString() =>
      'InputDevicesUpdate(devices: $devices, added: $added, '
      'removed: $removed)';
}
