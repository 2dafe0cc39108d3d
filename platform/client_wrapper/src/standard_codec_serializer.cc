/*
 * Holds the one shared serializer, built on the first request for it.
 */
#include <flutter/standard_codec_serializer.h>

namespace flutter {

// static
const StandardCodecSerializer& StandardCodecSerializer::GetInstance() {
  static const StandardCodecSerializer serializer;
  return serializer;
}

}  // namespace flutter
