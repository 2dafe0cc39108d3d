part of '../sorvane.dart';

/// The interface classes of the device interfaces Windows announces most, as
/// [DeviceInterfaceChange.classGuid] writes them, to compare with it.
///
/// Plugging in one USB mouse announces three interfaces, each its own
/// change: [usbDevice], [hid] and [mouse].
abstract final class DeviceInterfaceClass {
  /// A USB device (`GUID_DEVINTERFACE_USB_DEVICE`).
  static const String usbDevice = '{A5DCBF10-6530-11D2-901F-00C04FB951ED}';

  /// A HID collection (`GUID_DEVINTERFACE_HID`).
  static const String hid = '{4D1E55B2-F16F-11CF-88CB-001111000030}';

  /// A keyboard (`GUID_DEVINTERFACE_KEYBOARD`).
  static const String keyboard = '{884B96C3-56EF-11D1-BC8C-00A0C91405DD}';

  /// A mouse (`GUID_DEVINTERFACE_MOUSE`).
  static const String mouse = '{378DE44C-56EF-11D1-BC8C-00A0C91405DD}';

  /// A disk (`GUID_DEVINTERFACE_DISK`).
  static const String disk = '{53F56307-B6BF-11D0-94F2-00A0C91EFB8B}';

  /// A volume (`GUID_DEVINTERFACE_VOLUME`).
  static const String volume = '{53F5630D-B6BF-11D0-94F2-00A0C91EFB8B}';

  /// A serial port (`GUID_DEVINTERFACE_COMPORT`).
  static const String comPort = '{86E0D1E0-8089-11D0-9CE4-08003E301F73}';
}
