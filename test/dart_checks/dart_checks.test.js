// Tests of the Dart checks: each fault they are for, in a small Dart source,
// against a small channel-names header.
'use strict';

const assert = require('node:assert/strict');
const {test} = require('node:test');
const {readChannelNames} = require('./channel_names.js');
const {dartParser, syntaxErrors} = require('./dart_parser.js');
const {plainString, findUses, checkContract} = require('./dart_contract.js');
const {readLibrary, checkUses, problemsOfImports} = require('./dart_api.js');

const parser = dartParser();

const HEADER = `
inline constexpr char kChannelName[] = "sorvane";
inline constexpr char kDeviceChangesChannelName[] = "sorvane/device_changes";
inline constexpr char kInputDevicesChannelName[] = "sorvane/input_devices";
inline constexpr char kGetDevicesMethod[] = "get_devices";
inline constexpr char kDeviceAddedMethod[] = "device_added";
inline constexpr char kDeviceListUnavailableError[] = "unavailable";
inline constexpr char kDeviceListUnavailableMessage[] =
    "The list could not be read.";
inline constexpr char kTypeKey[] = "type";
inline constexpr char kNameKey[] = "name";
inline constexpr char kMouseType[] = "mouse";
inline constexpr char kAddedChange[] = "added";
`;

const {names} = readChannelNames(HEADER);

// Returns the problems of source, a whole Dart file, taken as the package's
// library when covered is set.
function problemsOf(source, {covered = false} = {}) {
  const tree = parser.parse(source);
  assert.deepEqual(syntaxErrors(tree).map((node) => node.toString()), []);
  const {uses, problems} = findUses('lib/a.dart', tree);
  return [...problems,
    ...checkContract(names, uses, covered ? uses : undefined)];
}

// Asserts that found holds one message for each of patterns, in order.
function assertMatchEach(found, patterns) {
  assert.equal(found.length, patterns.length, found.join('\n'));
  patterns.forEach((pattern, index) => assert.match(found[index], pattern));
}

// Returns source as the body of a function with a channel and a map at hand.
function inFunction(body) {
  return `void f(MethodChannel channel, Map<Object?, Object?> map, Object? value) async {\n${body}\n}\n`;
}

test('the contract check', async (t) => {
  const cases = [
    {
      name: 'every name in each of its places',
      source: `
import 'package:flutter/services.dart' show EventChannel, MethodChannel;
const MethodChannel a = MethodChannel('sorvane');
final b = const EventChannel('sorvane/device_changes');
final c = EventChannel("sorvane/device_changes", StandardMethodCodec());
const EventChannel d = EventChannel('sorvane/input_devices');
${inFunction(`
  final List<Object?>? list = await channel.invokeListMethod<Object?>('get_devices');
  final Object? reply = await channel?.invokeMethod<Object?>('get_devices', 1);
  final Object? type = map['type'];
  await handle(const MethodCall('device_added', 5));
  if (map.containsKey('name')) {}
  if (map case {'type': final String t}) {}
  switch (value) {
    case 'mouse':
      break;
    case 'device_added' || 'unavailable':
      break;
  }
  final bool added = switch (value) { 'added' => true, _ => false };
  if ('added' == value || value != 'mouse') {}`)}`,
      problems: [],
    },
    {
      name: 'a misspelled method channel',
      source: "const MethodChannel a = MethodChannel('sorvan');",
      problems: [/^lib\/a.dart:1:39: names the channel 'sorvan', where the plugin's kChannelName is 'sorvane'$/],
    },
    {
      name: 'a method channel in another case, built with const',
      source: "final a = const MethodChannel('Sorvane');",
      problems: [/names the channel 'Sorvane'/],
    },
    {
      name: 'the event channel named as the method channel',
      source: "final a = EventChannel('sorvane');",
      problems: [/names the channel 'sorvane', where the plugin's kDeviceChangesChannelName is 'sorvane\/device_changes' and kInputDevicesChannelName is 'sorvane\/input_devices'$/],
    },
    {
      name: 'a misspelled event channel',
      source: "final a = EventChannel('sorvane/input_device');",
      problems: [/names the channel 'sorvane\/input_device', where/],
    },
    {
      name: 'an event channel named as a method channel',
      source: "final a = MethodChannel('sorvane/input_devices');",
      problems: [/names the channel 'sorvane\/input_devices', where the plugin's kChannelName is 'sorvane'$/],
    },
    {
      name: 'a misspelled method',
      source: inFunction("await channel.invokeMethod<int>('get_device');"),
      problems: [/calls the method 'get_device', which the plugin never defines/],
    },
    {
      name: 'a misspelled method in a call built by Dart',
      source: inFunction("await handle(MethodCall('device_add', 5));"),
      problems: [/calls the method 'device_add'/],
    },
    {
      name: 'a misspelled key',
      source: inFunction("final Object? id = map['vendorId'];"),
      problems: [/reads the key 'vendorId', which the plugin never defines; it defines 'type', 'name'$/],
    },
    {
      name: 'a key the plugin never sends, asked of containsKey',
      source: inFunction("if (map.containsKey('names')) {}"),
      problems: [/reads the key 'names'/],
    },
    {
      name: 'a misspelled key in a map pattern',
      source: inFunction("if (map case {'tpye': final String t}) {}"),
      problems: [/reads the key 'tpye'/],
    },
    {
      name: 'a value in another case in a switch statement',
      source: inFunction("switch (value) { case 'Mouse': break; }"),
      problems: [/compares with 'Mouse', which the plugin never defines/],
    },
    {
      name: 'a misspelled value in a switch expression',
      source: inFunction("final bool a = switch (value) { 'add' => true, _ => false };"),
      problems: [/compares with 'add'/],
    },
    {
      name: 'a misspelled value on either side of an equality',
      source: inFunction("if (value == 'mice' || 'remove' != value) {}"),
      problems: [/compares with 'mice'/, /compares with 'remove'/],
    },
    {
      name: 'a key compared as if it were a value',
      source: inFunction("if (value == 'type') {}"),
      problems: [/compares with 'type'/],
    },
    {
      name: 'a method named by a variable',
      source: inFunction("const String method = 'get_devices';\nawait channel.invokeMethod<int>(method);"),
      problems: [/the first argument of invokeMethod here is not a string literal/],
    },
    {
      name: 'generic calls of one argument, which the grammar reads as comparisons',
      source: inFunction(`
  await channel.invokeMethod<int>('get_devices');
  channel?.invokeListMethod<String>('get_device');
  return channel.invokeMethod<Object?>('get_devices') ?? channel.invokeMethod<int>('get_devics');`),
      problems: [/:4:37: calls the method 'get_device'/, /:5:84: calls the method 'get_devics'/],
    },
    {
      name: 'comparisons that only look like a generic call',
      source: inFunction("final bool a = channel.invokeMethod < 1 && 2 > ('x');"),
      problems: [/the first argument of invokeMethod here is not a string literal/],
    },
    {
      name: 'a key with an interpolation',
      source: inFunction("final Object? a = map['na$value'];"),
      problems: [/'na\$value' is not a plain string literal/],
    },
    {
      name: 'the package\'s library, leaving out a key, a value and a channel',
      source: `
const MethodChannel a = MethodChannel('sorvane');
${inFunction(`
  final Object? type = map['type'];
  if (value == 'mouse') {}`)}`,
      covered: true,
      problems: [
        /never uses kDeviceChangesChannelName \('sorvane\/device_changes'\) as a channel$/,
        /never uses kInputDevicesChannelName \('sorvane\/input_devices'\) as a channel$/,
        /never uses kNameKey \('name'\) as a key$/,
        /never uses kAddedChange \('added'\) as a compared value$/,
      ],
    },
  ];
  for (const {name, source, covered, problems} of cases) {
    await t.test(name, () => {
      assertMatchEach(problemsOf(source, {covered}), problems);
    });
  }
});

test('the names read from the header', async (t) => {
  const cases = [
    {
      name: 'a string in adjacent literals over lines',
      header: 'inline constexpr char kLongMessage[] =\n    "one "\n    "two";',
      names: [['kLongMessage', {value: 'one two', kind: 'text'}]],
      problems: [],
    },
    {
      name: 'a name of no known kind',
      header: 'inline constexpr char kSorvaneThing[] = "thing";',
      names: [],
      problems: [/kSorvaneThing ends in none of ChannelName, Method, Key/],
    },
    {
      name: 'an escape sequence',
      header: 'inline constexpr char kTabKey[] = "a\\tb";',
      names: [],
      problems: [/kTabKey has an escape sequence/],
    },
    {
      name: 'no constant at all',
      header: 'constexpr int kCount = 3;',
      names: [],
      problems: [/defines no/],
    },
  ];
  for (const {name, header, names: expected, problems} of cases) {
    await t.test(name, () => {
      const read = readChannelNames(header);
      assert.deepEqual([...read.names], expected);
      assertMatchEach(read.problems, problems);
    });
  }
});

test('plain string literals', async (t) => {
  const cases = [
    {name: 'single quotes', literal: "'a b'", value: 'a b'},
    {name: 'double quotes', literal: '"a"', value: 'a'},
    {name: 'triple quotes', literal: "'''a'''", value: 'a'},
    {name: 'raw, with a dollar and a backslash', literal: "r'$a\\b'", value: '$a\\b'},
    {name: 'an interpolation', literal: "'a$b'", value: undefined},
    {name: 'an escape', literal: "'a\\n'", value: undefined},
    {name: 'adjacent literals', literal: "'a' 'b'", value: undefined},
  ];
  for (const {name, literal, value} of cases) {
    await t.test(name, () => {
      const tree = parser.parse(`final a = ${literal};`);
      const node = tree.rootNode.descendantsOfType('string_literal')[0];
      assert.equal(plainString(node), value);
    });
  }
});

test('the parse check', async (t) => {
  const cases = [
    {
      name: 'Dart 3: sealed and final classes, switch expressions, records, patterns',
      source: `
sealed class Shape {}
final class Square extends Shape { Square(this.side); final int side; }
(int, String) pair() => (1, 'a');
String describe(Shape shape) => switch (shape) { Square(:final side) when side > 0 => 'square', _ => 'other' };
void f(Object? value) { if (value case {'a': final int a}) {} }`,
      errors: [],
    },
    {name: 'a missing closing brace', source: 'void f() {\n  print(1);\n', errors: [/^2: \(MISSING "}"\)$/]},
    {name: 'a stray token', source: 'void f() { print(1) ]; }', errors: [/^1: \(ERROR/]},
    {
      name: 'a block left open, which the parser skips from the top to recover',
      source: '// A comment.\nvoid f() {\n  g(() {\n    if (a) {\n      b();\n  });\n}\n',
      errors: [/^6: \(ERROR\)$/],
    },
  ];
  for (const {name, source, errors} of cases) {
    await t.test(name, () => {
      assertMatchEach(
          syntaxErrors(parser.parse(source))
              .map((node) => `${node.startPosition.row + 1}: ${node}`),
          errors);
    });
  }
});

// A small library, as lib/ declares one, for the uses that others make of it.
const LIBRARY = `
abstract class Sorvane {
  const Sorvane();
  static Sorvane instance = _PluginSorvane();
  Future<int> devicesCount();
  Stream<int> get changes;
  @Deprecated('Use changes')
  Stream<int> get oldChanges => changes;
}
final class _PluginSorvane extends Sorvane {}
final class InputDevice {
  const InputDevice({required this.type, required this.name, this.vendorId});
  factory InputDevice.parse(String text, [int? base]) => InputDevice(type: InputDeviceType.mouse, name: text);
  final InputDeviceType type;
  final String name;
  final int? vendorId;
  String describe(int width, {bool long = false}) => name;
}
enum InputDeviceType { mouse, keyboard }
sealed class Change {
  const Change();
}
final class Added extends Change {
  const Added(this.name);
  final String name;
}
final class Removed extends Change {
  const Removed();
}
@Deprecated('Use Sorvane.instance.devicesCount()')
Future<int> devicesCount() => Sorvane.instance.devicesCount();
`;

const library = readLibrary([['lib/sorvane.dart', parser.parse(LIBRARY)]]);

// Returns the problems of source, a whole Dart file outside the library.
function usesOf(source) {
  const tree = parser.parse(source);
  assert.deepEqual(syntaxErrors(tree).map((node) => node.toString()), []);
  return checkUses('test/a_test.dart', tree, library);
}

test('the uses of the library', async (t) => {
  const cases = [
    {
      name: 'every name, call and pattern as the library declares them',
      source: `
final Sorvane sorvane = Sorvane.instance;
class Fake extends Sorvane {
  Fake(this.count);
  final int count;
  @override
  Future<int> devicesCount() async => count;
  @override
  Stream<int> get changes => const Stream<int>.empty();
  @override
  String toString() => 'Fake';
}
void f(InputDevice device, Object? value) async {
  Sorvane.instance = Fake(1);
  await sorvane.devicesCount();
  sorvane.changes.listen((int change) {});
  const InputDevice a = InputDevice(type: InputDeviceType.keyboard, name: 'a', vendorId: 1);
  final InputDevice b = InputDevice.parse('b', 16);
  final c = InputDevice.parse('c');
  print(device.name.length + c.describe(80, long: true).length + b.type.index);
  for (final InputDevice each in <InputDevice>[a, b]) {
    print(each.vendorId);
  }
  if (value case InputDevice(:final String name, vendorId: final int? id)) {}
  print(InputDeviceType.values);
}`,
      problems: [],
    },
    {
      name: 'what types of no one knows it does not check',
      source: `
void f(Widget widget) {
  widget.sorvane.deviceCount(1, 2);
  final Text text = Text('a', nope: 1);
  print(text.datum);
}`,
      problems: [],
    },
    {
      name: 'a member that does not exist, through the one object',
      source: 'void f() { Sorvane.instance.deviceCount(); }',
      problems: [/^test\/a_test.dart:1:28: Sorvane has no member named deviceCount$/],
    },
    {
      name: 'static members, constructors and enum values that do not exist',
      source: `
void f() {
  Sorvane.instanse.devicesCount();
  InputDevice.fromMap(<Object?, Object?>{});
  final InputDevice a = const InputDevice.empty();
  print(InputDeviceType.pen);
}`,
      problems: [
        /:3:10: Sorvane has no static member or constructor named instanse$/,
        /:4:14: InputDevice has no static member or constructor named fromMap$/,
        /:5:25: InputDevice has no constructor named empty$/,
        /:6:24: InputDeviceType has no static member or constructor named pen$/,
      ],
    },
    {
      name: 'members that do not exist, of a parameter, a loop variable, an inferred variable and a field',
      source: `
class Page {
  final Sorvane sorvane = Sorvane.instance;
  void f(InputDevice device, List<InputDevice> devices) {
    print(device.vendor);
    for (final InputDevice each in devices) {
      print(each.product);
    }
    final parsed = InputDevice.parse('a');
    print(parsed.nam);
    sorvane.change.listen(print);
  }
}`,
      problems: [
        /:5:17: InputDevice has no member named vendor$/,
        /:7:17: InputDevice has no member named product$/,
        /:10:17: InputDevice has no member named nam$/,
        /:11:12: Sorvane has no member named change$/,
      ],
    },
    {
      name: 'a name declared anew in a nearer scope, of another type',
      source: `
void f(InputDevice device) {
  print(device.name);
  void g(String device) {
    print(device.characters);
  }
}`,
      problems: [],
    },
    {
      name: 'the wrong number of positional arguments',
      source: `
void f(InputDevice device) {
  InputDevice.parse();
  InputDevice.parse('a', 16, 2);
  Sorvane.instance.devicesCount(1);
  device.describe();
}`,
      problems: [
        /:3:20: InputDevice.parse takes 1 to 2 positional arguments, not 0$/,
        /:4:20: InputDevice.parse takes 1 to 2 positional arguments, not 3$/,
        /:5:32: Sorvane.devicesCount takes 0 positional arguments, not 1$/,
        /:6:18: InputDevice.describe takes 1 positional argument, not 0$/,
      ],
    },
    {
      name: 'named arguments a constructor or a function lacks, or needs',
      source: `
void f(InputDevice device) {
  final InputDevice a = InputDevice(type: InputDeviceType.mouse, name: 'a', productId: 1);
  final InputDevice b = const InputDevice(type: InputDeviceType.mouse, nam: 'b');
  device.describe(80, short: true);
}`,
      problems: [
        /:3:36: InputDevice has no named parameter productId$/,
        /:4:42: InputDevice has no named parameter nam$/,
        /:4:42: InputDevice needs the named argument name$/,
        /:5:18: InputDevice.describe has no named parameter short$/,
      ],
    },
    {
      name: 'a pattern that reads a field the class lacks',
      source: "void f(Object? v) { if (v case InputDevice(:final vendor, nam: 'a')) {} }",
      problems: [
        /:1:51: InputDevice has no member named vendor$/,
        /:1:59: InputDevice has no member named nam$/,
      ],
    },
    {
      name: 'an abstract class made',
      source: 'final Sorvane s = Sorvane();\nconst Sorvane t = const Sorvane();',
      problems: [
        /:1:26: Sorvane is abstract, so it cannot be made$/,
        /:2:19: Sorvane is abstract, so it cannot be made$/,
      ],
    },
    {
      name: 'a fake that overrides what the class lacks and leaves out what it must implement',
      source: `
class Fake extends Sorvane {
  @override
  Future<int> deviceCount() async => 0;
}
class Other implements Sorvane {
  @override
  Future<int> devicesCount() async => 0;
  @override
  Stream<int> get changes => const Stream<int>.empty();
}
abstract class Partial extends Sorvane {}`,
      problems: [
        /:4:3: Fake.deviceCount overrides nothing: Sorvane has no member named deviceCount$/,
        /:2:1: Fake does not implement devicesCount, changes of Sorvane$/,
        /:6:1: Other does not implement oldChanges of Sorvane$/,
      ],
    },
    {
      name: 'switch expressions that match every value of an enum or a sealed class',
      source: `
void f(Change change, InputDeviceType type) {
  final Object v1 = switch (change) { Added(:final String name) => name, Removed _ => '' };
  final Object v2 = switch (change) { Added(name: 'a') when type.index > 0 => 1, Added _ || Removed _ => 2 };
  final Object v3 = switch (change) { Removed _ => 1, final Change other => 2 };
  final Object v4 = switch (type) { InputDeviceType.mouse || InputDeviceType.keyboard => 1 };
  final Object v5 = switch (type) { InputDeviceType.mouse => 1, _ => 2 };
}`,
      problems: [],
    },
    {
      name: 'switch expressions that leave out a subclass or an enum value',
      source: `
void f(Change change, InputDeviceType type) {
  final Object v6 = switch (change) { Added(name: 'a') => 1, Removed _ => 2 };
  final Object v7 = switch (change) { Added(:final name) when name.isEmpty => 1, Removed _ => 2 };
  final Object v8 = switch (type) { InputDeviceType.mouse => 1 };
}`,
      problems: [
        /:3:21: the switch matches no case for Added of Change$/,
        /:4:21: the switch matches no case for Added of Change$/,
        /:5:21: the switch matches no case for InputDeviceType.keyboard$/,
      ],
    },
    {
      name: 'what the library has deprecated: called, torn off and read, not a name of its own',
      source: `
class Counts {
  Counts({required this.devicesCount});
  final int devicesCount;
}
Future<void> f() async {
  await devicesCount();
  final Future<int> Function() count = devicesCount;
  Sorvane.instance.oldChanges.listen(print);
}`,
      problems: [
        /:7:9: devicesCount is deprecated$/,
        /:8:40: devicesCount is deprecated$/,
        /:9:19: Sorvane.oldChanges is deprecated$/,
      ],
    },
  ];
  for (const {name, source, problems} of cases) {
    await t.test(name, () => {
      assertMatchEach(usesOf(source), problems);
    });
  }
});

test('the imports', async (t) => {
  const cases = [
    {
      name: 'each import needed',
      source: "import 'dart:async';\nimport 'package:flutter/services.dart';\nimport 'package:flutter/material.dart';",
      problems: [],
    },
    {
      name: 'dart:typed_data beside package:flutter/services.dart',
      source: "import 'dart:typed_data';\n\nimport 'package:flutter/services.dart';",
      problems: [/^test\/a_test.dart:1:8: the import of 'dart:typed_data' is unnecessary: the import of 'package:flutter\/services.dart' provides it$/],
    },
    {
      name: 'widgets beside material, and one import twice',
      source: "import 'package:flutter/material.dart';\nimport 'package:flutter/widgets.dart';\nimport 'dart:async';\nimport 'dart:async' show Timer;",
      problems: [
        /:2:8: the import of 'package:flutter\/widgets.dart' is unnecessary: the import of 'package:flutter\/material.dart' provides it$/,
        /:4:8: the import of 'dart:async' is unnecessary: the import of 'dart:async' provides it$/,
      ],
    },
    {
      name: 'an import with a prefix, and a provider that shows only some names',
      source: "import 'dart:typed_data' as typed;\nimport 'package:flutter/foundation.dart';\nimport 'package:flutter/services.dart' show MethodChannel;\nimport 'dart:typed_data' show Uint8List;",
      problems: [/:4:8: the import of 'dart:typed_data' is unnecessary: the import of 'package:flutter\/foundation.dart' provides it$/],
    },
  ];
  for (const {name, source, problems} of cases) {
    await t.test(name, () => {
      const tree = parser.parse(source);
      assert.deepEqual(syntaxErrors(tree).map((node) => node.toString()), []);
      assertMatchEach(problemsOfImports('test/a_test.dart', tree), problems);
    });
  }
});
