part of '../sorvane.dart';

/// The plugin's method channel.
const MethodChannel _channel = MethodChannel('sorvane');

/// The plugin's event channel of device changes.
const EventChannel _deviceChangesChannel =
    EventChannel('sorvane/device_changes');

/// The plugin's event channel of the watched list of raw input devices.
const EventChannel _inputDevicesChannel =
    EventChannel('sorvane/input_devices');

/// The [Sorvane] that talks to the plugin over its channels.
///
/// It takes the plugin's calls on `sorvane` from its first use on, so that
/// the application sets no handler there.
final class _PluginSorvane extends Sorvane {
  /// Whether the method call handler of `sorvane` is this package's.
  bool _handlesCalls = false;

  /// The one stream behind [deviceChanges].
  late final Stream<DeviceChange> _deviceChanges = _deviceChangesChannel
      .receiveBroadcastStream()
      .map(DeviceChange._fromEvent);

  /// The one stream behind [inputDevices].
  late final Stream<InputDevicesUpdate> _inputDevices = _latestListFirst(
    _inputDevicesChannel
        .receiveBroadcastStream()
        .map(InputDevicesUpdate._fromEvent),
  );

  @override
  Future<int> devicesCount() async {
    _handleCalls();
    final Object? count = await _channel.invokeMethod<Object?>(
      'get_devices_count',
    );
    return _expect<int>(count, count);
  }

  @override
  Future<List<InputDevice>> devices() async {
    _handleCalls();
    // invokeListMethod would cast the reply, and fail with a TypeError on
    // what is not a list.
    final Object? reply = await _channel.invokeMethod<Object?>('get_devices');
    return InputDevice._listFrom(reply, reply);
  }

  @override
  Stream<DeviceChange> get deviceChanges {
    _handleCalls();
    return _deviceChanges;
  }

  @override
  Stream<InputDevicesUpdate> get inputDevices {
    _handleCalls();
    return _inputDevices;
  }

  /// Sets the method call handler of `sorvane`, once: without one, each
  /// `device_added` and `device_removed` of the plugin would wait for a
  /// handler, and debug builds warn of each one dropped.
  void _handleCalls() {
    if (!_handlesCalls) {
      _handlesCalls = true;
      _channel.setMethodCallHandler(_takePluginCall);
    }
  }
}

/// Takes a call of the plugin on `sorvane`: `device_added` and
/// `device_removed`, which [Sorvane.deviceChanges] reports too, with what
/// identifies the device. Any other is not implemented.
Future<void> _takePluginCall(MethodCall call) async {
  if (call.method != 'device_added' && call.method != 'device_removed') {
    throw MissingPluginException(
      'The package sorvane takes no ${call.method} call',
    );
  }
}

/// Returns a broadcast stream of the updates of [source], which listens to
/// [source] while it has listeners and gives a listener who joins while
/// others listen the latest list first: the plugin sends the whole list only
/// on `listen`.
Stream<InputDevicesUpdate> _latestListFirst(Stream<InputDevicesUpdate> source) {
  final Set<MultiStreamController<InputDevicesUpdate>> listeners =
      <MultiStreamController<InputDevicesUpdate>>{};
  StreamSubscription<InputDevicesUpdate>? subscription;
  InputDevicesUpdate? latest;
  return Stream<InputDevicesUpdate>.multi(
    (MultiStreamController<InputDevicesUpdate> listener) {
      final InputDevicesUpdate? known = latest;
      if (known != null) {
        listener.add(InputDevicesUpdate(devices: known.devices));
      }
      listeners.add(listener);
      subscription ??= source.listen(
        (InputDevicesUpdate update) {
          latest = update;
          for (final MultiStreamController<InputDevicesUpdate> each
              in listeners.toList()) {
            each.add(update);
          }
        },
        onError: (Object error, StackTrace stackTrace) {
          for (final MultiStreamController<InputDevicesUpdate> each
              in listeners.toList()) {
            each.addError(error, stackTrace);
          }
        },
      );
      listener.onCancel = () {
        listeners.remove(listener);
        final StreamSubscription<InputDevicesUpdate>? last = subscription;
        if (listeners.isNotEmpty || last == null) {
          return null;
        }
        subscription = null;
        latest = null;
        return last.cancel();
      };
    },
    isBroadcast: true,
  );
}
