#include "value_encoding.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace flutter {

namespace {

// The byte that opens each value; 5 is no longer written and is rejected.
enum TypeByte : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kUInt8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

// The deepest nesting of lists and maps that decoding accepts. Decoding
// recurses once per level, at under 1 KiB of stack each in a debug build, so
// 64 levels stay far inside a 1 MiB stack.
constexpr int kMaxNestingDepth = 64;

// The first byte of a size: below it the byte is the size itself.
constexpr uint8_t kSize16Marker = 254;
// The first byte of a size held in the 32 bits that follow it.
constexpr uint8_t kSize32Marker = 255;

// Writes a size in one, three or five bytes. Channel messages stay far
// below 4 GiB, the most that five bytes hold.
void WriteSize(size_t size, ByteBufferWriter* writer) {
  if (size < kSize16Marker) {
    writer->WriteByte(static_cast<uint8_t>(size));
  } else if (size <= UINT16_MAX) {
    writer->WriteByte(kSize16Marker);
    writer->WriteLittleEndian(static_cast<uint16_t>(size));
  } else {
    writer->WriteByte(kSize32Marker);
    writer->WriteLittleEndian(static_cast<uint32_t>(size));
  }
}

// Reads a size written by WriteSize.
bool ReadSize(ByteBufferReader* reader, size_t* size) {
  uint8_t first_byte;
  if (!reader->ReadLittleEndian(&first_byte)) {
    return false;
  }
  if (first_byte < kSize16Marker) {
    *size = first_byte;
    return true;
  }
  if (first_byte == kSize16Marker) {
    uint16_t size16;
    if (!reader->ReadLittleEndian(&size16)) {
      return false;
    }
    *size = size16;
    return true;
  }
  uint32_t size32;
  if (!reader->ReadLittleEndian(&size32)) {
    return false;
  }
  *size = size32;
  return true;
}

// Writes each alternative of a value; false for a custom value.
class ValueWriter {
 public:
  explicit ValueWriter(ByteBufferWriter* writer) : writer_(writer) {}

  bool operator()(std::monostate) { return WriteType(kNull); }
  bool operator()(bool value) { return WriteType(value ? kTrue : kFalse); }
  bool operator()(int32_t value) { return WriteInteger(kInt32, value); }
  bool operator()(int64_t value) { return WriteInteger(kInt64, value); }
  bool operator()(double value) {
    writer_->WriteByte(kFloat64);
    writer_->WriteAlignment(sizeof(double));
    writer_->WriteLittleEndian(value);
    return true;
  }
  bool operator()(const std::string& value) {
    WriteString(value, writer_);
    return true;
  }
  bool operator()(const std::vector<uint8_t>& value) {
    return WriteList(kUInt8List, value);
  }
  bool operator()(const std::vector<int32_t>& value) {
    return WriteList(kInt32List, value);
  }
  bool operator()(const std::vector<int64_t>& value) {
    return WriteList(kInt64List, value);
  }
  bool operator()(const std::vector<double>& value) {
    return WriteList(kFloat64List, value);
  }
  bool operator()(const std::vector<float>& value) {
    return WriteList(kFloat32List, value);
  }
  bool operator()(const EncodableList& value) {
    writer_->WriteByte(kList);
    WriteSize(value.size(), writer_);
    for (const EncodableValue& element : value) {
      if (!WriteValue(element, writer_)) {
        return false;
      }
    }
    return true;
  }
  bool operator()(const EncodableMap& value) {
    writer_->WriteByte(kMap);
    WriteSize(value.size(), writer_);
    for (const auto& [key, element] : value) {
      if (!WriteValue(key, writer_) || !WriteValue(element, writer_)) {
        return false;
      }
    }
    return true;
  }
  bool operator()(const CustomEncodableValue&) { return false; }

 private:
  bool WriteType(uint8_t type) {
    writer_->WriteByte(type);
    return true;
  }

  template <typename Integer>
  bool WriteInteger(uint8_t type, Integer value) {
    writer_->WriteByte(type);
    writer_->WriteLittleEndian(value);
    return true;
  }

  template <typename Element>
  bool WriteList(uint8_t type, const std::vector<Element>& list) {
    writer_->WriteByte(type);
    WriteSize(list.size(), writer_);
    writer_->WriteAlignment(sizeof(Element));
    writer_->WriteLittleEndianArray(list.data(), list.size());
    return true;
  }

  ByteBufferWriter* writer_;
};

// Returns the `count` numbers stored at `bytes`, each least significant byte
// first. On a little-endian host the bytes are the numbers, copied as one
// block when they are aligned as numbers are, which they are where the
// message starts at an address so aligned; otherwise number by number,
// without filling the list first.
template <typename Element>
std::vector<Element> LoadLittleEndianArray(const uint8_t* bytes, size_t count) {
  if constexpr (kHostIsLittleEndian) {
    if (reinterpret_cast<uintptr_t>(bytes) % alignof(Element) == 0) {
      const auto* first = reinterpret_cast<const Element*>(bytes);
      return std::vector<Element>(first, first + count);
    }
  }
  std::vector<Element> list;
  list.reserve(count);
  for (size_t index = 0; index < count; ++index) {
    list.push_back(LoadLittleEndian<Element>(bytes + index * sizeof(Element)));
  }
  return list;
}

// Reads a typed list, checking that its elements fit in what remains
// before allocating them; the division keeps the product from overflowing.
template <typename Element>
bool ReadTypedList(ByteBufferReader* reader, EncodableValue* value) {
  size_t count;
  const uint8_t* bytes;
  if (!ReadSize(reader, &count) || !reader->ReadAlignment(sizeof(Element)) ||
      count > reader->remaining() / sizeof(Element) ||
      !reader->ReadBytes(count * sizeof(Element), &bytes)) {
    return false;
  }
  *value = EncodableValue(LoadLittleEndianArray<Element>(bytes, count));
  return true;
}

// Reads one value inside `enclosing_containers` lists and maps.
bool ReadValueAtDepth(ByteBufferReader* reader, int enclosing_containers,
                      EncodableValue* value);

// Reads the elements of a list; each takes at least one byte, which bounds
// the count before anything is allocated.
bool ReadList(ByteBufferReader* reader, int enclosing_containers,
              EncodableValue* value) {
  size_t count;
  if (!ReadSize(reader, &count) || count > reader->remaining()) {
    return false;
  }
  EncodableList list;
  list.reserve(count);
  for (size_t index = 0; index < count; ++index) {
    list.emplace_back();
    if (!ReadValueAtDepth(reader, enclosing_containers + 1, &list.back())) {
      return false;
    }
  }
  *value = EncodableValue(list);
  return true;
}

// Reads the entries of a map; each takes at least two bytes. A repeated key
// keeps its last value.
bool ReadMap(ByteBufferReader* reader, int enclosing_containers,
             EncodableValue* value) {
  size_t count;
  if (!ReadSize(reader, &count) || count > reader->remaining() / 2) {
    return false;
  }
  EncodableMap map;
  for (size_t index = 0; index < count; ++index) {
    EncodableValue key;
    EncodableValue element;
    if (!ReadValueAtDepth(reader, enclosing_containers + 1, &key) ||
        !ReadValueAtDepth(reader, enclosing_containers + 1, &element)) {
      return false;
    }
    map.insert_or_assign(std::move(key), std::move(element));
  }
  *value = EncodableValue(map);
  return true;
}

template <typename Number>
bool ReadNumber(ByteBufferReader* reader, EncodableValue* value) {
  Number number;
  if (!reader->ReadLittleEndian(&number)) {
    return false;
  }
  *value = EncodableValue(number);
  return true;
}

bool ReadValueAtDepth(ByteBufferReader* reader, int enclosing_containers,
                      EncodableValue* value) {
  uint8_t type;
  if (!reader->ReadLittleEndian(&type)) {
    return false;
  }
  switch (type) {
    case kNull:
      *value = EncodableValue();
      return true;
    case kTrue:
      *value = EncodableValue(true);
      return true;
    case kFalse:
      *value = EncodableValue(false);
      return true;
    case kInt32:
      return ReadNumber<int32_t>(reader, value);
    case kInt64:
      return ReadNumber<int64_t>(reader, value);
    case kFloat64:
      return reader->ReadAlignment(sizeof(double)) &&
             ReadNumber<double>(reader, value);
    case kString: {
      size_t size;
      const uint8_t* bytes;
      if (!ReadSize(reader, &size) || !reader->ReadBytes(size, &bytes)) {
        return false;
      }
      *value = EncodableValue(
          std::string(reinterpret_cast<const char*>(bytes), size));
      return true;
    }
    case kUInt8List:
      return ReadTypedList<uint8_t>(reader, value);
    case kInt32List:
      return ReadTypedList<int32_t>(reader, value);
    case kInt64List:
      return ReadTypedList<int64_t>(reader, value);
    case kFloat64List:
      return ReadTypedList<double>(reader, value);
    case kFloat32List:
      return ReadTypedList<float>(reader, value);
    case kList:
    case kMap:
      if (enclosing_containers == kMaxNestingDepth) {
        return false;
      }
      return type == kList ? ReadList(reader, enclosing_containers, value)
                           : ReadMap(reader, enclosing_containers, value);
    default:
      return false;
  }
}

}  // namespace

bool WriteValue(const EncodableValue& value, ByteBufferWriter* writer) {
  return std::visit(ValueWriter(writer),
                    static_cast<const EncodableValue::super&>(value));
}

void WriteString(const std::string& string, ByteBufferWriter* writer) {
  writer->WriteByte(kString);
  WriteSize(string.size(), writer);
  writer->WriteBytes(reinterpret_cast<const uint8_t*>(string.data()),
                     string.size());
}

bool ReadValue(ByteBufferReader* reader, EncodableValue* value) {
  return ReadValueAtDepth(reader, 0, value);
}

}  // namespace flutter
