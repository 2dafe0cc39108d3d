// The raw input devices of a Windows machine (keyboards, mice and other HID
// devices), kept current, and the device changes that Windows announces to
// the application's window, as the plugin `sorvane` reports them; all of it
// through one object, Sorvane.instance.

import 'dart:async';

import 'package:flutter/foundation.dart';
import 'package:flutter/services.dart';

part 'src/device_change.dart';
part 'src/device_interface_class.dart';
part 'src/input_device.dart';
part 'src/plugin_sorvane.dart';
part 'src/plugin_values.dart';

/// What the package offers: the device count and list, the device changes
/// and the watched list of devices.
///
/// [instance] is the object an application uses; by default it is [plugin],
/// which talks to the plugin over its channels and takes the plugin's calls
/// on the method channel `sorvane` itself, so that the application sets no
/// handler there.
///
/// An application replaces it in its tests with its own [Sorvane], which
/// touches no channel: a class that extends (or implements) [Sorvane] and
/// answers each member with what the test needs, set as [instance] before
/// the code under test reads it, and [plugin] set back afterwards:
///
/// ```dart
/// class FakeSorvane extends Sorvane {
///   @override
///   Future<int> devicesCount() async => 1;
///   // ... the other members.
/// }
///
/// setUp(() => Sorvane.instance = FakeSorvane());
/// tearDown(() => Sorvane.instance = Sorvane.plugin);
/// ```
///
/// Code that takes a [Sorvane] as a parameter can be given the fake instead.
abstract class Sorvane {
  /// Creates a [Sorvane] of an implementation of its own, such as an
  /// application's fake in its tests.
  const Sorvane();

  /// The [Sorvane] that talks to the plugin.
  ///
  /// Windows only: elsewhere its requests fail with a
  /// `MissingPluginException`, and its streams never emit (Flutter reports
  /// their failed `listen` to `FlutterError.onError`).
  static final Sorvane plugin = _PluginSorvane();

  /// The [Sorvane] that the application uses: [plugin] unless a test has set
  /// another.
  static Sorvane instance = plugin;

  /// Returns the number of raw input devices attached to the machine.
  ///
  /// Throws a [PlatformException] with the code `unavailable` when Windows
  /// cannot list the devices, as the plugin sends it: its `details` is the
  /// Windows error code, an [int]. Throws a [FormatException] when the reply
  /// is not a count.
  Future<int> devicesCount();

  /// Returns the raw input devices attached to the machine, in the order
  /// Windows lists them.
  ///
  /// A device removed while the list is read is left out. Throws as
  /// [devicesCount] does, and a [FormatException] when the reply is not a
  /// list of devices.
  Future<List<InputDevice>> devices();

  /// The device changes Windows announces to the application's window, from
  /// the moment the first listener subscribes until the last one cancels.
  ///
  /// One broadcast stream serves the whole application: every listener sees
  /// every change. An event that is not a device change as the plugin sends
  /// it arrives as a [FormatException] error on the stream, and the stream
  /// goes on; keys that this version does not know are ignored. The plugin
  /// reports changes once the application's window has been shown.
  Stream<DeviceChange> get deviceChanges;

  /// The raw input devices, kept current: each update is the whole list and
  /// the devices connected and disconnected since the update before.
  ///
  /// The first update a listener gets is the whole list, with nothing added
  /// or removed; after that, an update comes whenever the list changes, once
  /// per device connected or disconnected, with the names of both. One
  /// broadcast stream serves the whole application. A list that Windows
  /// cannot read is a [PlatformException] error on the stream, with the code
  /// `unavailable` and the Windows error code as its `details`, and an event
  /// that is not such an update a [FormatException]; the stream goes on
  /// after either.
  Stream<InputDevicesUpdate> get inputDevices;
}

/// Returns the number of raw input devices attached to the machine.
@Deprecated('Use Sorvane.instance.devicesCount(); this function goes in 0.4.0')
Future<int> devicesCount() => Sorvane.instance.devicesCount();

/// Returns the raw input devices attached to the machine.
@Deprecated('Use Sorvane.instance.devices(); this function goes in 0.4.0')
Future<List<InputDevice>> devices() => Sorvane.instance.devices();

/// The device changes Windows announces to the application's window.
@Deprecated('Use Sorvane.instance.deviceChanges; this getter goes in 0.4.0')
Stream<DeviceChange> get deviceChanges => Sorvane.instance.deviceChanges;
