// Shows the machine's raw input devices and the device changes Windows
// announces, as the package `sorvane` reports them.

import 'dart:async';

import 'package:flutter/material.dart';
import 'package:flutter/services.dart';
import 'package:sorvane/sorvane.dart';

void main() {
  WidgetsFlutterBinding.ensureInitialized();
  // The plugin also calls device_added and device_removed on `sorvane`,
  // which this application learns from deviceChanges instead. Calls that no
  // handler takes pile up, and debug builds warn of each one dropped.
  const MethodChannel('sorvane').setMethodCallHandler(
    (MethodCall call) async {},
  );
  runApp(const SorvaneExampleApp());
}

/// The example's application: one page with the devices and their changes.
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

/// Shows the device count, the device list and the latest device changes,
/// and reads the count and the list again on each change.
class DevicesPage extends StatefulWidget {
  /// Creates the page.
  const DevicesPage({super.key});

  @override
  State<DevicesPage> createState() => _DevicesPageState();
}

class _DevicesPageState extends State<DevicesPage> {
  /// How many of the latest changes the page keeps.
  static const int _keptChanges = 20;

  /// The page's subscription to [deviceChanges], cancelled when it goes.
  StreamSubscription<DeviceChange>? _subscription;

  /// The latest device count read; null until the first read succeeds.
  int? _count;

  /// The latest device list read.
  List<InputDevice> _devices = const <InputDevice>[];

  /// The latest changes, newest first.
  final List<DeviceChange> _changes = <DeviceChange>[];

  /// What went wrong last, shown above the count until a read succeeds.
  String? _problem;

  /// Counts the reads, so that a slow read never overwrites a later one.
  int _reads = 0;

  @override
  void initState() {
    super.initState();
    _subscription = deviceChanges.listen(_onChange, onError: _onChangeError);
    _read();
  }

  @override
  void dispose() {
    _subscription?.cancel();
    super.dispose();
  }

  void _onChange(DeviceChange change) {
    setState(() {
      _changes.insert(0, change);
      if (_changes.length > _keptChanges) {
        _changes.removeLast();
      }
    });
    _read();
  }

  void _onChangeError(Object error) {
    setState(() => _problem = 'A device change could not be read: $error');
  }

  /// Reads the count and the list, and shows them unless a later read began.
  Future<void> _read() async {
    final int read = ++_reads;
    String? problem;
    int? count;
    List<InputDevice> listed = const <InputDevice>[];
    try {
      count = await devicesCount();
      listed = await devices();
    } on PlatformException catch (error) {
      problem = error.code == 'unavailable'
          ? 'Windows could not list the devices (error ${error.details}).'
          : 'The plugin failed: ${error.code} ${error.message}';
    } on MissingPluginException {
      problem = 'The plugin runs on Windows only.';
    } on FormatException catch (error) {
      problem = 'The plugin sent what this app cannot read: ${error.message}';
    }
    if (!mounted || read != _reads) {
      return;
    }
    setState(() {
      _problem = problem;
      _count = count;
      _devices = listed;
    });
  }

  @override
  Widget build(BuildContext context) {
    final ThemeData theme = Theme.of(context);
    final String? problem = _problem;
    final int? count = _count;
    return Scaffold(
      appBar: AppBar(title: const Text('Raw input devices')),
      body: ListView(
        padding: const EdgeInsets.all(16),
        children: <Widget>[
          if (problem != null)
            Text(problem, style: TextStyle(color: theme.colorScheme.error)),
          Text(
            count == null ? 'No count yet' : '$count raw input devices',
            style: theme.textTheme.headlineSmall,
          ),
          for (final InputDevice device in _devices)
            ListTile(
              dense: true,
              leading: Icon(_iconOf(device.type)),
              title: Text(
                '${device.type.name} '
                '${_idsOf(device.vendorId, device.productId)}',
              ),
              subtitle: Text(device.name),
            ),
          const Divider(),
          Text('Latest changes', style: theme.textTheme.titleMedium),
          if (_changes.isEmpty)
            const Text('None yet: plug a device in, or take one out.'),
          for (final DeviceChange change in _changes)
            ListTile(
              dense: true,
              leading: Icon(
                change.kind == DeviceChangeKind.added
                    ? Icons.add_circle_outline
                    : Icons.remove_circle_outline,
              ),
              title: Text(_describe(change)),
            ),
        ],
      ),
    );
  }
}

/// Returns the icon of a device of [type].
IconData _iconOf(InputDeviceType type) => switch (type) {
      InputDeviceType.mouse => Icons.mouse,
      InputDeviceType.keyboard => Icons.keyboard,
      InputDeviceType.hid => Icons.devices_other,
    };

/// Returns `vendor:product` in hex, with `----` for an id that is not known.
String _idsOf(int? vendorId, int? productId) {
  String hex(int? id) =>
      id == null ? '----' : id.toRadixString(16).padLeft(4, '0');
  return '${hex(vendorId)}:${hex(productId)}';
}

/// Returns what [change] is about, in a line.
String _describe(DeviceChange change) {
  final String identity = switch (change) {
    DeviceInterfaceChange(:final String classGuid, :final String name) =>
      'interface of class $classGuid: $name',
    VolumeChange(:final List<String> drives, :final bool media) =>
      '${media ? 'media in' : 'volume'} ${drives.join(' ')}',
    PortChange(:final String name) => 'port $name',
    OtherDeviceChange(:final int deviceType) => 'device of type $deviceType',
  };
  return change.kind == DeviceChangeKind.added
      ? 'Added $identity'
      : 'Removed $identity';
}
