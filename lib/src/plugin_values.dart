part of '../sorvane.dart';

/// Returns [value] as a [T], or throws a [FormatException] that shows
/// [source], the reply or event it was read from.
T _expect<T>(Object? value, Object? source) {
  if (value is T) {
    return value;
  }
  throw FormatException(
    'Expected a $T from the plugin, got ${value.runtimeType} $value',
    source,
  );
}

/// Returns [value] as a map, or throws a [FormatException].
Map<Object?, Object?> _expectMap(Object? value) =>
    _expect<Map<Object?, Object?>>(value, value);

/// Returns [id] as four hex digits or more, `0x` first, or `null`.
String _hexOf(int? id) => id == null
    ? 'null'
    : '0x${id.toRadixString(16).toUpperCase().padLeft(4, '0')}';

/// Returns `, label: value` for each of [fields] whose value is not null,
/// for the `toString` of a value with optional fields.
String _knownFields(Map<String, Object?> fields) => fields.entries
    .where((MapEntry<String, Object?> field) => field.value != null)
    .map((MapEntry<String, Object?> field) => ', ${field.key}: ${field.value}')
    .join();
