#ifndef PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_CODEC_SERIALIZER_H_
#define PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_CODEC_SERIALIZER_H_

namespace flutter {

// Flutter's standard binary format for EncodableValue, which the standard
// message and method codecs share. This stand-in offers no codec extension:
// the default serializer is the only one, and custom values (type bytes 128
// and up) neither encode nor decode.
class StandardCodecSerializer {
 public:
  // Returns the default serializer.
  static const StandardCodecSerializer& GetInstance();

  StandardCodecSerializer(const StandardCodecSerializer&) = delete;
  StandardCodecSerializer& operator=(const StandardCodecSerializer&) = delete;

 private:
  StandardCodecSerializer() = default;
};

}  // namespace flutter

#endif  // PLATFORM_CLIENT_WRAPPER_INCLUDE_FLUTTER_STANDARD_CODEC_SERIALIZER_H_
