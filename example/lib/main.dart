// Shows the machine's raw input devices by product and manufacturer, kept
// current, and a notice for each device connected or disconnected, as the
// package `sorvane` reports them.

import 'dart:async';

import 'package:flutter/material.dart';
import 'package:flutter/services.dart';
import 'package:sorvane/sorvane.dart';

void main() {
  runApp(const SorvaneExampleApp());
}

/// The example's application: one page with the devices and the notices.
class SorvaneExampleApp extends StatelessWidget {
  /// Creates the application.
  const SorvaneExampleApp({super.key});

  @override
  Widget build(BuildContext context) {
    return MaterialApp(
      title: 'sorvane example',
      theme: ThemeData(colorSchemeSeed: Colors.teal),
      home: const DevicesPage(),
    );
  }
}

/// Shows the watched list of raw input devices and the latest notices of
/// devices connected and disconnected.
class DevicesPage extends StatefulWidget {
  /// Creates the page.
  const DevicesPage({super.key});

  @override
  State<DevicesPage> createState() => _DevicesPageState();
}

class _DevicesPageState extends State<DevicesPage> {
  /// How many of the latest notices the page keeps.
  static const int _keptNotices = 20;

  /// The page's subscription to the watched list, cancelled when it goes.
  StreamSubscription<InputDevicesUpdate>? _subscription;

  /// The devices of the latest update; null until the first arrives.
  List<InputDevice>? _devices;

  /// The latest notices, newest first.
  final List<_Notice> _notices = <_Notice>[];

  /// What went wrong last, shown above the list until the next update.
  String? _problem;

  @override
  void initState() {
    super.initState();
    _subscription = Sorvane.instance.inputDevices.listen(
      _onUpdate,
      onError: _onError,
    );
  }

  @override
  void dispose() {
    _subscription?.cancel();
    super.dispose();
  }

  void _onUpdate(InputDevicesUpdate update) {
    setState(() {
      _problem = null;
      _devices = update.devices;
      _notices.insertAll(0, <_Notice>[
        for (final InputDevice device in update.removed)
          _Notice(connected: false, device: device),
        for (final InputDevice device in update.added)
          _Notice(connected: true, device: device),
      ]);
      if (_notices.length > _keptNotices) {
        _notices.removeRange(_keptNotices, _notices.length);
      }
    });
  }

  void _onError(Object error) {
    setState(() {
      _problem = switch (error) {
        PlatformException(code: 'unavailable', :final Object? details) =>
          'Windows could not list the devices (error $details).',
        PlatformException(:final String code, :final String? message) =>
          'The plugin failed: $code $message',
        FormatException(:final String message) =>
          'The plugin sent what this app cannot read: $message',
        _ => 'The device list failed: $error',
      };
    });
  }

  @override
  Widget build(BuildContext context) {
    final ThemeData theme = Theme.of(context);
    final String? problem = _problem;
    final List<InputDevice>? devices = _devices;
    return Scaffold(
      appBar: AppBar(title: const Text('Raw input devices')),
      body: ListView(
        padding: const EdgeInsets.all(16),
        children: <Widget>[
          if (problem != null)
            Text(problem, style: TextStyle(color: theme.colorScheme.error)),
          Text(
            devices == null
                ? 'Waiting for the device list (the plugin runs on Windows '
                    'only)'
                : '${devices.length} raw input devices',
            style: theme.textTheme.headlineSmall,
          ),
          for (final InputDevice device in devices ?? const <InputDevice>[])
            ListTile(
              dense: true,
              leading: Icon(_iconOf(device.type)),
              title: Text(_productOf(device)),
              subtitle: Text(_makerOf(device)),
            ),
          const Divider(),
          Text(
            'Connected and disconnected',
            style: theme.textTheme.titleMedium,
          ),
          if (_notices.isEmpty)
            const Text('Nothing yet: plug a mouse or a keyboard in, or take '
                'one out.'),
          for (final _Notice notice in _notices)
            ListTile(
              dense: true,
              leading: Icon(
                notice.connected
                    ? Icons.add_circle_outline
                    : Icons.remove_circle_outline,
              ),
              title: Text(
                '${notice.connected ? 'Connected' : 'Disconnected'}: '
                '${_productOf(notice.device)}',
              ),
              subtitle: Text(_makerOf(notice.device)),
            ),
        ],
      ),
    );
  }
}

/// A device connected or disconnected, as the page shows it.
class _Notice {
  const _Notice({required this.connected, required this.device});

  /// Whether the device was connected, not disconnected.
  final bool connected;

  /// The device, with its names.
  final InputDevice device;
}

/// Returns the icon of a device of [type].
IconData _iconOf(InputDeviceType type) => switch (type) {
      InputDeviceType.mouse => Icons.mouse,
      InputDeviceType.keyboard => Icons.keyboard,
      InputDeviceType.hid => Icons.devices_other,
    };

/// Returns what a person calls [device]: its product, else its description,
/// else its kind and ids.
String _productOf(InputDevice device) =>
    device.product ??
    device.description ??
    '${device.type.name} ${_idsOf(device.vendorId, device.productId)}';

/// Returns who made [device], with its serial number where it has one.
String _makerOf(InputDevice device) {
  final String maker = device.manufacturer ?? 'Unknown manufacturer';
  final String? serialNumber = device.serialNumber;
  return serialNumber == null ? maker : '$maker, serial number $serialNumber';
}

/// Returns `vendor:product` in hex, with `----` for an id that is not known.
String _idsOf(int? vendorId, int? productId) {
  String hex(int? id) =>
      id == null ? '----' : id.toRadixString(16).padLeft(4, '0');
  return '${hex(vendorId)}:${hex(productId)}';
}
