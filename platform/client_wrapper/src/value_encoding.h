#ifndef PLATFORM_CLIENT_WRAPPER_SRC_VALUE_ENCODING_H_
#define PLATFORM_CLIENT_WRAPPER_SRC_VALUE_ENCODING_H_

// The standard format of single values, which the standard codecs build
// their messages from.

#include <flutter/encodable_value.h>

#include <string>

#include "byte_buffer_reader.h"
#include "byte_buffer_writer.h"

namespace flutter {

// Appends `value`. Returns false when it holds a custom value, which has no
// encoding here; the buffer then holds a part of it.
bool WriteValue(const EncodableValue& value, ByteBufferWriter* writer);

// Appends `string` as a string value.
void WriteString(const std::string& string, ByteBufferWriter* writer);

// Reads one value into `*value`. Returns false when the bytes are not a
// well-formed value; `*value` is then unspecified. Each value read is made
// with EncodableValue(x), as a plugin makes its own: the constructor copies
// x and, being noexcept, ends the process when the copy finds no memory.
bool ReadValue(ByteBufferReader* reader, EncodableValue* value);

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_SRC_VALUE_ENCODING_H_
