// Tests of the package's Dart API against a fake of the plugin's side of its
// channels, for `flutter test`.

import 'dart:async';
import 'dart:typed_data';

import 'package:flutter/services.dart';
import 'package:flutter_test/flutter_test.dart';
import 'package:sorvane/sorvane.dart';

const MethodChannel channel = MethodChannel('sorvane');
const EventChannel deviceChangesChannel =
    EventChannel('sorvane/device_changes');
const StandardMethodCodec codec = StandardMethodCodec();

const String mouseName =
    r'\\?\HID#VID_845E&PID_0001#0&0000&0&0#{378de44c-56ef-11d1-bc8c-00a0c91405dd}';
const String keyboardName =
    r'\\?\ACPI#PNP0303#4&1d401fb5&0#{884b96c3-56ef-11d1-bc8c-00a0c91405dd}';
const String hidName =
    r'\\?\HID#VID_046D&PID_C52B&MI_02#7&1ef6f5bd&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}';
const String hidClassGuid = '{4D1E55B2-F16F-11CF-88CB-001111000030}';

/// The map of a mouse, as the plugin lists it.
const Map<Object?, Object?> mouse = <Object?, Object?>{
  'type': 'mouse',
  'name': mouseName,
  'vendor_id': 0x845E,
  'product_id': 0x0001,
  'usage_page': null,
  'usage': null,
};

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

/// Plays the plugin's side of the event channel: answers `listen` and
/// `cancel` with success, and returns the list that their names go to.
List<String> answerStreamCalls() {
  final List<String> calls = <String>[];
  messenger.setMockMessageHandler(deviceChangesChannel.name,
      (ByteData? message) async {
    calls.add(codec.decodeMethodCall(message).method);
    return codec.encodeSuccessEnvelope(null);
  });
  return calls;
}

/// Sends [event] on the event channel, as the plugin does.
Future<void> sendEvent(Object? event) => messenger.handlePlatformMessage(
      deviceChangesChannel.name,
      codec.encodeSuccessEnvelope(event),
      (ByteData? reply) {},
    );

/// Lets what is queued run: microtasks and timers of no delay.
Future<void> settle() => Future<void>.delayed(Duration.zero);

/// Returns the fields of [device], to compare.
List<Object?> fieldsOfDevice(InputDevice device) => <Object?>[
      device.type,
      device.name,
      device.vendorId,
      device.productId,
      device.usagePage,
      device.usage,
    ];

/// Returns the class and the fields of [change], to compare.
List<Object?> fieldsOfChange(DeviceChange change) => <Object?>[
      change.runtimeType,
      change.kind,
      change.deviceType,
      ...switch (change) {
        DeviceInterfaceChange(
          :final String classGuid,
          :final String name,
          :final int? vendorId,
          :final int? productId,
        ) =>
          <Object?>[classGuid, name, vendorId, productId],
        VolumeChange(
          :final List<String> drives,
          :final bool media,
          :final bool network,
        ) =>
          <Object?>[drives, media, network],
        PortChange(:final String name) => <Object?>[name],
        OtherDeviceChange _ => <Object?>[],
      },
    ];

void main() {
  TestWidgetsFlutterBinding.ensureInitialized();

  tearDown(() {
    messenger.setMockMethodCallHandler(channel, null);
    messenger.setMockMessageHandler(deviceChangesChannel.name, null);
    channel.setMethodCallHandler(null);
  });

  test('devicesCount() asks get_devices_count for the count', () async {
    final List<MethodCall> calls = answerCalls((MethodCall call) => 3);
    expect(await devicesCount(), 3);
    expect(
      calls.map((MethodCall call) => call.method).toList(),
      <String>['get_devices_count'],
    );
  });

  test('devices() asks get_devices and reads each device in order, ignoring '
      'keys it does not know', () async {
    final List<MethodCall> calls = answerCalls(
      (MethodCall call) => <Object?>[
        <Object?, Object?>{...mouse, 'interface': 7},
        <Object?, Object?>{
          'type': 'keyboard',
          'name': keyboardName,
          'vendor_id': null,
          'product_id': null,
          'usage_page': null,
          'usage': null,
        },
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
    final List<InputDevice> listed = await devices();
    expect(
      calls.map((MethodCall call) => call.method).toList(),
      <String>['get_devices'],
    );
    expect(listed.map(fieldsOfDevice).toList(), <List<Object?>>[
      <Object?>[InputDeviceType.mouse, mouseName, 0x845E, 0x0001, null, null],
      <Object?>[InputDeviceType.keyboard, keyboardName, null, null, null, null],
      <Object?>[InputDeviceType.hid, hidName, 0x046D, 0xC52B, 0x0C, 0x01],
    ]);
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
        in <Future<Object?> Function()>[devicesCount, devices]) {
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
      ('a count that is not an int', devicesCount, 'three'),
      ('no count', devicesCount, null),
      ('a list that is a map', devices, mouse),
      ('no list', devices, null),
      ('a device that is not a map', devices, <Object?>['mouse']),
      (
        'a device of a type of no raw input device',
        devices,
        <Object?>[<Object?, Object?>{...mouse, 'type': 'pen'}],
      ),
      (
        'a device without a name',
        devices,
        <Object?>[<Object?, Object?>{...mouse}..remove('name')],
      ),
      (
        'a vendor id as text',
        devices,
        <Object?>[<Object?, Object?>{...mouse, 'vendor_id': '845E'}],
      ),
    ];
    for (final (String, Future<Object?> Function(), Object?) row in cases) {
      test(row.$1, () async {
        answerCalls((MethodCall call) => row.$3);
        await expectLater(row.$2(), throwsFormatException);
      });
    }
  });

  test('deviceChanges listens while it has a listener, for all of them',
      () async {
    final List<String> calls = answerStreamCalls();
    final StreamSubscription<DeviceChange> first =
        deviceChanges.listen((DeviceChange change) {});
    final StreamSubscription<DeviceChange> second =
        deviceChanges.listen((DeviceChange change) {});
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
          'class_guid': hidClassGuid,
          'name': mouseName,
          'vendor_id': 0x845E,
          'product_id': 0x0001,
          'reference': 'x',
        },
        const DeviceInterfaceChange(
          kind: DeviceChangeKind.added,
          deviceType: 5,
          classGuid: hidClassGuid,
          name: mouseName,
          vendorId: 0x845E,
          productId: 0x0001,
        ),
      ),
      (
        'the removal of a device interface whose name carries no ids',
        <Object?, Object?>{
          'change': 'removed',
          'device_type': 5,
          'class_guid': hidClassGuid,
          'name': r'\\?\ROOT#SORVANE#0000',
          'vendor_id': null,
          'product_id': null,
        },
        const DeviceInterfaceChange(
          kind: DeviceChangeKind.removed,
          deviceType: 5,
          classGuid: hidClassGuid,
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
          deviceType: 2,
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
          deviceType: 2,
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
          deviceType: 3,
          name: 'COM3',
        ),
      ),
      (
        'a broadcast of another type',
        <Object?, Object?>{'change': 'added', 'device_type': 6},
        const OtherDeviceChange(kind: DeviceChangeKind.added, deviceType: 6),
      ),
      (
        'a device interface broadcast too short to identify the interface',
        <Object?, Object?>{'change': 'removed', 'device_type': 5},
        const OtherDeviceChange(kind: DeviceChangeKind.removed, deviceType: 5),
      ),
    ];
    for (final (String, Map<Object?, Object?>, DeviceChange) row in cases) {
      test(row.$1, () async {
        answerStreamCalls();
        final Future<DeviceChange> change = deviceChanges.first;
        await settle();
        await sendEvent(row.$2);
        expect(fieldsOfChange(await change), fieldsOfChange(row.$3));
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
          'class_guid': hidClassGuid,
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
        answerStreamCalls();
        final List<Object> seen = <Object>[];
        final StreamSubscription<DeviceChange> subscription =
            deviceChanges.listen(seen.add, onError: seen.add);
        await settle();
        await sendEvent(row.$2);
        await sendEvent(portArrival);
        await settle();
        await subscription.cancel();
        expect(seen, <Matcher>[isFormatException, isA<PortChange>()]);
      });
    }
  });

  test("the application's handler of the channel sorvane keeps its calls",
      () async {
    final List<MethodCall> received = <MethodCall>[];
    channel.setMethodCallHandler((MethodCall call) async {
      received.add(call);
      return null;
    });
    answerCalls(
      (MethodCall call) => call.method == 'get_devices' ? <Object?>[] : 0,
    );
    answerStreamCalls();
    await devicesCount();
    await devices();
    final StreamSubscription<DeviceChange> subscription =
        deviceChanges.listen((DeviceChange change) {});
    await settle();
    await messenger.handlePlatformMessage(
      channel.name,
      codec.encodeMethodCall(const MethodCall('device_added', 5)),
      (ByteData? reply) {},
    );
    await subscription.cancel();
    expect(
      received
          .map((MethodCall call) => <Object?>[call.method, call.arguments])
          .toList(),
      <List<Object?>>[
        <Object?>['device_added', 5],
      ],
    );
  });
}
