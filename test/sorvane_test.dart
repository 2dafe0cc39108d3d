// Tests of the package's Dart API: Sorvane.plugin against a fake of the
// plugin's side of its channels, and an application's own Sorvane in its
// place, for `flutter test`.

import 'dart:async';

import 'package:flutter/services.dart';
import 'package:flutter_test/flutter_test.dart';
import 'package:sorvane/sorvane.dart';

const MethodChannel channel = MethodChannel('sorvane');
const EventChannel deviceChangesChannel =
    EventChannel('sorvane/device_changes');
const EventChannel inputDevicesChannel = EventChannel('sorvane/input_devices');
const StandardMethodCodec codec = StandardMethodCodec();

/// The object under test: the one that talks to the plugin.
final Sorvane sorvane = Sorvane.plugin;

const String mouseName =
    r'\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd}';
const String keyboardName =
    r'\\?\ACPI#PNP0303#4&1d401fb5&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}';
const String hidName =
    r'\\?\HID#VID_046D&PID_C52B&MI_02#7&1ef6f5bd&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}';

/// The map of a mouse, as the plugin lists it.
const Map<Object?, Object?> mouseMap = <Object?, Object?>{
  'type': 'mouse',
  'name': mouseName,
  'vendor_id': 0x845E,
  'product_id': 0x0001,
  'usage_page': null,
  'usage': null,
  'manufacturer': 'The Wine Project',
  'product': 'Wine HID mouse',
  'serial_number': '0000',
  'instance_id': r'HID\VID_845E&PID_0001\0&0000&0&0',
  'description': null,
  'container_id': '{00000000-0000-0000-FFFF-FFFFFFFFFFFF}',
};

/// The mouse of [mouseMap].
const InputDevice mouse = InputDevice(
  type: InputDeviceType.mouse,
  name: mouseName,
  vendorId: 0x845E,
  productId: 0x0001,
  manufacturer: 'The Wine Project',
  product: 'Wine HID mouse',
  serialNumber: '0000',
  instanceId: r'HID\VID_845E&PID_0001\0&0000&0&0',
  containerId: '{00000000-0000-0000-FFFF-FFFFFFFFFFFF}',
);

/// The map of a keyboard without ids or names.
const Map<Object?, Object?> keyboardMap = <Object?, Object?>{
  'type': 'keyboard',
  'name': keyboardName,
  'vendor_id': null,
  'product_id': null,
  'usage_page': null,
  'usage': null,
  'manufacturer': null,
  'product': null,
  'serial_number': null,
  'instance_id': r'ACPI\PNP0303\4&1D401FB5&0',
  'description': 'Standard PS/2 Keyboard',
  'container_id': null,
};

/// The keyboard of [keyboardMap].
const InputDevice keyboard = InputDevice(
  type: InputDeviceType.keyboard,
  name: keyboardName,
  instanceId: r'ACPI\PNP0303\4&1D401FB5&0',
  description: 'Standard PS/2 Keyboard',
);

/// A port's arrival, as the plugin sends it.
const Map<Object?, Object?> portArrival = <Object?, Object?>{
  'change': 'added',
  'device_type': 3,
  'name': 'COM3',
};

TestDefaultBinaryMessenger get messenger =>
    TestDefaultBinaryMessengerBinding.instance.defaultBinaryMessenger;

/// Answers each call on the channel `sorvane` with what [reply] returns or
/// throws, and returns the list that the calls go to.
List<MethodCall> answerCalls(Object? Function(MethodCall call) reply) {
  final List<MethodCall> calls = <MethodCall>[];
  messenger.setMockMethodCallHandler(channel, (MethodCall call) async {
    calls.add(call);
    return reply(call);
  });
  return calls;
}

/// Plays the plugin's side of [eventChannel]: answers `listen` and `cancel`
/// with success, and returns the list that their names go to.
List<String> answerStreamCalls(EventChannel eventChannel) {
  final List<String> calls = <String>[];
  messenger.setMockMessageHandler(eventChannel.name,
      (ByteData? message) async {
    calls.add(codec.decodeMethodCall(message).method);
    return codec.encodeSuccessEnvelope(null);
  });
  return calls;
}

/// Sends [envelope] on [eventChannel], as the plugin does.
Future<void> sendEnvelope(EventChannel eventChannel, ByteData envelope) =>
    messenger.handlePlatformMessage(
      eventChannel.name,
      envelope,
      (ByteData? reply) {},
    );

/// Sends [event] on [eventChannel], as the plugin does.
Future<void> sendEvent(EventChannel eventChannel, Object? event) =>
    sendEnvelope(eventChannel, codec.encodeSuccessEnvelope(event));

/// Sends [call] on `sorvane` to the Dart side, as the plugin does, and
/// returns the reply it gets: null where nothing takes it.
Future<ByteData?> callDart(MethodCall call) async {
  ByteData? reply;
  await messenger.handlePlatformMessage(
    channel.name,
    codec.encodeMethodCall(call),
    (ByteData? data) => reply = data,
  );
  return reply;
}

/// Lets what is queued run: microtasks and timers of no delay.
Future<void> settle() => Future<void>.delayed(Duration.zero);

/// A watched-list event of [devices], with [added] and [removed].
Map<Object?, Object?> listEvent(
  List<Object?> devices, {
  List<Object?> added = const <Object?>[],
  List<Object?> removed = const <Object?>[],
}) =>
    <Object?, Object?>{'devices': devices, 'added': added, 'removed': removed};

/// What an application's own code does with the package: a line of the
/// attached devices' products, through [Sorvane.instance].
Future<String> productsLine() async {
  final List<InputDevice> listed = await Sorvane.instance.devices();
  return listed
      .map((InputDevice device) => device.product ?? device.name)
      .join(', ');
}

/// An application's own [Sorvane], for its tests: it answers from
/// [attached] and [updates], and touches no channel.
class FakeSorvane extends Sorvane {
  /// Creates the fake with the devices it lists.
  FakeSorvane(this.attached);

  /// The devices that [devices] lists.
  final List<InputDevice> attached;

  /// What [inputDevices] sends; the test adds to it.
  final StreamController<InputDevicesUpdate> updates =
      StreamController<InputDevicesUpdate>.broadcast();

  @override
  Future<int> devicesCount() async => attached.length;

  @override
  Future<List<InputDevice>> devices() async => attached;

  @override
  Stream<DeviceChange> get deviceChanges => const Stream<DeviceChange>.empty();

  @override
  Stream<InputDevicesUpdate> get inputDevices => updates.stream;
}

void main() {
  TestWidgetsFlutterBinding.ensureInitialized();

  tearDown(() {
    messenger.setMockMethodCallHandler(channel, null);
    messenger.setMockMessageHandler(deviceChangesChannel.name, null);
    messenger.setMockMessageHandler(inputDevicesChannel.name, null);
    Sorvane.instance = Sorvane.plugin;
  });

  test('an application puts its own Sorvane in place of the plugin, and no '
      'channel is used', () async {
    final List<MethodCall> calls = answerCalls((MethodCall call) => 0);
    final FakeSorvane fake = FakeSorvane(<InputDevice>[mouse, keyboard]);
    Sorvane.instance = fake;
    expect(await productsLine(), 'Wine HID mouse, $keyboardName');
    final Future<InputDevicesUpdate> update =
        Sorvane.instance.inputDevices.first;
    fake.updates.add(const InputDevicesUpdate(
      devices: <InputDevice>[mouse],
      removed: <InputDevice>[keyboard],
    ));
    expect((await update).removed, <InputDevice>[keyboard]);
    expect(calls, isEmpty);
    expect(Sorvane.plugin, isNot(same(fake)));
  });

  test('devicesCount() asks get_devices_count for the count', () async {
    final List<MethodCall> calls = answerCalls((MethodCall call) => 3);
    expect(await sorvane.devicesCount(), 3);
    expect(
      calls.map((MethodCall call) => call.method).toList(),
      <String>['get_devices_count'],
    );
  });

  test('devices() asks get_devices and reads each device in order, ignoring '
      'keys it does not know and taking keys left out as null', () async {
    final List<MethodCall> calls = answerCalls(
      (MethodCall call) => <Object?>[
        <Object?, Object?>{...mouseMap, 'interface': 7},
        keyboardMap,
        <Object?, Object?>{
          'type': 'hid',
          'name': hidName,
          'vendor_id': 0x046D,
          'product_id': 0xC52B,
          'usage_page': 0x0C,
          'usage': 0x01,
        },
      ],
    );
    expect(await sorvane.devices(), <InputDevice>[
      mouse,
      keyboard,
      const InputDevice(
        type: InputDeviceType.hid,
        name: hidName,
        vendorId: 0x046D,
        productId: 0xC52B,
        usagePage: 0x0C,
        usage: 0x01,
      ),
    ]);
    expect(
      calls.map((MethodCall call) => call.method).toList(),
      <String>['get_devices'],
    );
  });

  test('both requests pass the unavailable error on as it comes', () async {
    answerCalls(
      (MethodCall call) => throw PlatformException(
        code: 'unavailable',
        message: 'The raw input device list could not be read.',
        details: 5,
      ),
    );
    for (final Future<Object?> Function() request
        in <Future<Object?> Function()>[
      sorvane.devicesCount,
      sorvane.devices,
    ]) {
      await expectLater(
        request(),
        throwsA(
          isA<PlatformException>()
              .having((PlatformException e) => e.code, 'code', 'unavailable')
              .having((PlatformException e) => e.details, 'details', 5),
        ),
      );
    }
  });

  group('a reply the plugin does not send is a FormatException:', () {
    final List<(String, Future<Object?> Function(), Object?)> cases =
        <(String, Future<Object?> Function(), Object?)>[
      ('a count that is not an int', sorvane.devicesCount, 'three'),
      ('no count', sorvane.devicesCount, null),
      ('a list that is a map', sorvane.devices, mouseMap),
      ('no list', sorvane.devices, null),
      ('a device that is not a map', sorvane.devices, <Object?>['mouse']),
      (
        'a device of a type of no raw input device',
        sorvane.devices,
        <Object?>[<Object?, Object?>{...mouseMap, 'type': 'pen'}],
      ),
      (
        'a device without a name',
        sorvane.devices,
        <Object?>[<Object?, Object?>{...mouseMap}..remove('name')],
      ),
      (
        'a vendor id as text',
        sorvane.devices,
        <Object?>[<Object?, Object?>{...mouseMap, 'vendor_id': '845E'}],
      ),
      (
        'a product name that is not text',
        sorvane.devices,
        <Object?>[<Object?, Object?>{...mouseMap, 'product': 7}],
      ),
    ];
    for (final (String, Future<Object?> Function(), Object?) row in cases) {
      test(row.$1, () async {
        answerCalls((MethodCall call) => row.$3);
        await expectLater(row.$2(), throwsFormatException);
      });
    }
  });

  test('once used, the package takes the plugin calls device_added and '
      'device_removed on sorvane itself, and no other', () async {
    answerCalls((MethodCall call) => 0);
    await sorvane.devicesCount();
    for (final MethodCall call in <MethodCall>[
      const MethodCall('device_added', 5),
      const MethodCall('device_removed', 2),
    ]) {
      final ByteData? reply = await callDart(call);
      expect(reply, isNotNull, reason: call.method);
      expect(codec.decodeEnvelope(reply!), isNull);
    }
    expect(await callDart(const MethodCall('get_devices')), isNull);
  });

  test('deviceChanges listens while it has a listener, for all of them',
      () async {
    final List<String> calls = answerStreamCalls(deviceChangesChannel);
    final StreamSubscription<DeviceChange> first =
        sorvane.deviceChanges.listen((DeviceChange change) {});
    final StreamSubscription<DeviceChange> second =
        sorvane.deviceChanges.listen((DeviceChange change) {});
    await settle();
    expect(calls, <String>['listen']);
    await first.cancel();
    await settle();
    expect(calls, <String>['listen']);
    await second.cancel();
    await settle();
    expect(calls, <String>['listen', 'cancel']);
  });

  group('deviceChanges reads', () {
    final List<(String, Map<Object?, Object?>, DeviceChange)> cases =
        <(String, Map<Object?, Object?>, DeviceChange)>[
      (
        "a device interface's arrival, ignoring keys it does not know",
        <Object?, Object?>{
          'change': 'added',
          'device_type': 5,
          'class_guid': DeviceInterfaceClass.mouse,
          'name': mouseName,
          'vendor_id': 0x845E,
          'product_id': 0x0001,
          'instance_id': r'HID\VID_845E&PID_0001\0&0000&0&0',
          'reference': 'x',
        },
        const DeviceInterfaceChange(
          kind: DeviceChangeKind.added,
          deviceType: DeviceType.deviceInterface,
          classGuid: DeviceInterfaceClass.mouse,
          name: mouseName,
          vendorId: 0x845E,
          productId: 0x0001,
          instanceId: r'HID\VID_845E&PID_0001\0&0000&0&0',
        ),
      ),
      (
        'the removal of a device interface whose name carries no ids',
        <Object?, Object?>{
          'change': 'removed',
          'device_type': 5,
          'class_guid': DeviceInterfaceClass.hid,
          'name': r'\\?\ROOT#SORVANE#0000',
          'vendor_id': null,
          'product_id': null,
          'instance_id': null,
        },
        const DeviceInterfaceChange(
          kind: DeviceChangeKind.removed,
          deviceType: DeviceType.deviceInterface,
          classGuid: DeviceInterfaceClass.hid,
          name: r'\\?\ROOT#SORVANE#0000',
        ),
      ),
      (
        'the media of two drives',
        <Object?, Object?>{
          'change': 'added',
          'device_type': 2,
          'drives': <Object?>['E:', 'F:'],
          'media': true,
          'network': false,
        },
        const VolumeChange(
          kind: DeviceChangeKind.added,
          deviceType: DeviceType.volume,
          drives: <String>['E:', 'F:'],
          media: true,
          network: false,
        ),
      ),
      (
        'a network volume of no drive',
        <Object?, Object?>{
          'change': 'removed',
          'device_type': 2,
          'drives': <Object?>[],
          'media': false,
          'network': true,
        },
        const VolumeChange(
          kind: DeviceChangeKind.removed,
          deviceType: DeviceType.volume,
          drives: <String>[],
          media: false,
          network: true,
        ),
      ),
      (
        'a port',
        portArrival,
        const PortChange(
          kind: DeviceChangeKind.added,
          deviceType: DeviceType.port,
          name: 'COM3',
        ),
      ),
      (
        'a broadcast of a known type that names no device',
        <Object?, Object?>{'change': 'added', 'device_type': 6},
        const OtherDeviceChange(
          kind: DeviceChangeKind.added,
          deviceType: DeviceType.handle,
        ),
      ),
      (
        'a broadcast of a type Windows does not define, its code kept',
        <Object?, Object?>{'change': 'added', 'device_type': 0x7F},
        const OtherDeviceChange(kind: DeviceChangeKind.added, deviceType: 0x7F),
      ),
      (
        'a device interface broadcast too short to identify the interface',
        <Object?, Object?>{'change': 'removed', 'device_type': 5},
        const OtherDeviceChange(
          kind: DeviceChangeKind.removed,
          deviceType: DeviceType.deviceInterface,
        ),
      ),
    ];
    for (final (String, Map<Object?, Object?>, DeviceChange) row in cases) {
      test(row.$1, () async {
        answerStreamCalls(deviceChangesChannel);
        final Future<DeviceChange> change = sorvane.deviceChanges.first;
        await settle();
        await sendEvent(deviceChangesChannel, row.$2);
        expect(await change, row.$3);
      });
    }
  });

  group('a malformed event is an error on deviceChanges, which goes on:', () {
    final List<(String, Object?)> cases = <(String, Object?)>[
      ('not a map', 'added'),
      (
        'a change neither added nor removed',
        <Object?, Object?>{'change': 'arrived', 'device_type': 3},
      ),
      ('no device type', <Object?, Object?>{'change': 'added'}),
      (
        'a device interface without a name',
        <Object?, Object?>{
          'change': 'added',
          'device_type': 5,
          'class_guid': DeviceInterfaceClass.hid,
        },
      ),
      (
        'a drive that is not text',
        <Object?, Object?>{
          'change': 'added',
          'device_type': 2,
          'drives': <Object?>[4],
          'media': false,
          'network': false,
        },
      ),
    ];
    for (final (String, Object?) row in cases) {
      test(row.$1, () async {
        answerStreamCalls(deviceChangesChannel);
        final List<Object> seen = <Object>[];
        final StreamSubscription<DeviceChange> subscription =
            sorvane.deviceChanges.listen(seen.add, onError: seen.add);
        await settle();
        await sendEvent(deviceChangesChannel, row.$2);
        await sendEvent(deviceChangesChannel, portArrival);
        await settle();
        await subscription.cancel();
        expect(seen, <Matcher>[isFormatException, isA<PortChange>()]);
      });
    }
  });

  group('inputDevices', () {
    /// Sends the list with the keyboard, then the mouse's connection.
    Future<void> sendKeyboardThenMouse() async {
      await sendEvent(inputDevicesChannel, listEvent(<Object?>[keyboardMap]));
      await sendEvent(
        inputDevicesChannel,
        listEvent(
          <Object?>[keyboardMap, mouseMap],
          added: <Object?>[mouseMap],
        ),
      );
    }

    /// Sends the keyboard's disconnection, which leaves the mouse.
    Future<void> sendKeyboardGone() => sendEvent(
          inputDevicesChannel,
          listEvent(<Object?>[mouseMap], removed: <Object?>[keyboardMap]),
        );

    /// The update that [sendKeyboardGone] sends.
    const InputDevicesUpdate keyboardGone = InputDevicesUpdate(
      devices: <InputDevice>[mouse],
      removed: <InputDevice>[keyboard],
    );

    test('gives the whole list first, then each change with the devices '
        'added and removed, and an unreadable list as an error, after which '
        'it goes on', () async {
      final List<String> calls = answerStreamCalls(inputDevicesChannel);
      final List<Object> seen = <Object>[];
      final StreamSubscription<InputDevicesUpdate> subscription =
          sorvane.inputDevices.listen(seen.add, onError: seen.add);
      await settle();
      await sendKeyboardThenMouse();
      await sendEnvelope(
        inputDevicesChannel,
        codec.encodeErrorEnvelope(
          code: 'unavailable',
          message: 'The raw input device list could not be read.',
          details: 1784,
        ),
      );
      await sendKeyboardGone();
      await sendEvent(inputDevicesChannel, <Object?, Object?>{'devices': 3});
      await settle();
      await subscription.cancel();
      await settle();
      expect(calls, <String>['listen', 'cancel']);
      expect(seen, <Object>[
        const InputDevicesUpdate(devices: <InputDevice>[keyboard]),
        const InputDevicesUpdate(
          devices: <InputDevice>[keyboard, mouse],
          added: <InputDevice>[mouse],
        ),
        isA<PlatformException>()
            .having((PlatformException e) => e.code, 'code', 'unavailable')
            .having((PlatformException e) => e.details, 'details', 1784),
        keyboardGone,
        isFormatException,
      ]);
    });

    test('gives a listener who joins later the latest list first, listens '
        'once for all, and again after the last has gone', () async {
      final List<String> calls = answerStreamCalls(inputDevicesChannel);
      final List<InputDevicesUpdate> first = <InputDevicesUpdate>[];
      final List<InputDevicesUpdate> second = <InputDevicesUpdate>[];
      final StreamSubscription<InputDevicesUpdate> firstSubscription =
          sorvane.inputDevices.listen(first.add);
      await settle();
      await sendKeyboardThenMouse();
      final StreamSubscription<InputDevicesUpdate> secondSubscription =
          sorvane.inputDevices.listen(second.add);
      await settle();
      await sendKeyboardGone();
      await settle();
      await firstSubscription.cancel();
      await settle();
      expect(calls, <String>['listen']);
      await secondSubscription.cancel();
      await settle();
      expect(calls, <String>['listen', 'cancel']);
      expect(first.last, keyboardGone);
      expect(second, <InputDevicesUpdate>[
        const InputDevicesUpdate(devices: <InputDevice>[keyboard, mouse]),
        keyboardGone,
      ]);

      final Future<InputDevicesUpdate> again = sorvane.inputDevices.first;
      await settle();
      await sendEvent(inputDevicesChannel, listEvent(<Object?>[mouseMap]));
      expect(
        await again,
        const InputDevicesUpdate(devices: <InputDevice>[mouse]),
      );
      await settle();
      expect(calls, <String>['listen', 'cancel', 'listen', 'cancel']);
    });
  });

  group('values compare by value and show themselves:', () {
    // Each value is made of a text given at run time, so that no two are the
    // same constant.
    final List<(Object Function(String text), String, String, String)> cases =
        <(Object Function(String text), String, String, String)>[
      (
        (String serialNumber) => InputDevice(
              type: InputDeviceType.hid,
              name: hidName,
              usagePage: 0x0C,
              usage: 0x01,
              product: 'Sorvane Test HID',
              serialNumber: serialNumber,
            ),
        '0001',
        '0002',
        'InputDevice(hid, $hidName, vendorId: null, productId: null, '
            'usagePage: 0x000C, usage: 0x0001, product: Sorvane Test HID, '
            'serialNumber: 0001)',
      ),
      (
        (String description) => InputDevicesUpdate(
              devices: <InputDevice>[
                InputDevice(
                  type: InputDeviceType.keyboard,
                  name: keyboardName,
                  description: description,
                ),
                mouse,
              ],
              added: const <InputDevice>[mouse],
            ),
        'PS/2 keyboard',
        'USB keyboard',
        'InputDevicesUpdate(devices: [InputDevice(keyboard, $keyboardName, '
            'vendorId: null, productId: null, description: PS/2 keyboard), '
            '$mouse], added: [$mouse], removed: [])',
      ),
      (
        (String drive) => VolumeChange(
              kind: DeviceChangeKind.added,
              deviceType: DeviceType.volume,
              drives: <String>[drive, 'F:'],
              media: false,
              network: false,
            ),
        'E:',
        'G:',
        'VolumeChange(added, [E:, F:], media: false, network: false)',
      ),
      (
        (String classGuid) => DeviceInterfaceChange(
              kind: DeviceChangeKind.removed,
              deviceType: DeviceType.deviceInterface,
              classGuid: classGuid,
              name: mouseName,
              vendorId: 0x845E,
            ),
        DeviceInterfaceClass.usbDevice,
        DeviceInterfaceClass.hid,
        'DeviceInterfaceChange(removed, '
            '{A5DCBF10-6530-11D2-901F-00C04FB951ED}, $mouseName, '
            'vendorId: 0x845E, productId: null, instanceId: null)',
      ),
      (
        (String name) => PortChange(
              kind: DeviceChangeKind.added,
              deviceType: DeviceType.port,
              name: name,
            ),
        'COM3',
        'COM4',
        'PortChange(added, COM3)',
      ),
      (
        (String code) => OtherDeviceChange(
              kind: DeviceChangeKind.added,
              deviceType: int.parse(code),
            ),
        '127',
        '6',
        'OtherDeviceChange(added, 127)',
      ),
    ];
    for (final (Object Function(String) make, String text, String otherText,
            String shown) in cases) {
      test(shown, () {
        final Object value = make(text);
        expect(value, make(text));
        expect(value.hashCode, make(text).hashCode);
        expect(value, isNot(make(otherText)));
        expect(value.toString(), shown);
      });
    }
  });
}
