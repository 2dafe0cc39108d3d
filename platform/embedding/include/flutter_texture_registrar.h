#ifndef FLUTTER_TEXTURE_REGISTRAR_H_
#define FLUTTER_TEXTURE_REGISTRAR_H_

#include "flutter_export.h"

#if defined(__cplusplus)
extern "C" {
#endif

// An engine's texture registrar; plugins here only pass it along.
typedef struct FlutterDesktopTextureRegistrar*
    FlutterDesktopTextureRegistrarRef;

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // FLUTTER_TEXTURE_REGISTRAR_H_
