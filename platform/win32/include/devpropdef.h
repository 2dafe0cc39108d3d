#ifndef PLATFORM_WIN32_INCLUDE_DEVPROPDEF_H_
#define PLATFORM_WIN32_INCLUDE_DEVPROPDEF_H_

// Device properties: their keys and the types of their values.

#include <windows.h>

typedef ULONG DEVPROPTYPE, *PDEVPROPTYPE;
typedef ULONG DEVPROPID;

// The types of a property's value.
#define DEVPROP_TYPE_GUID 0x0000000D
#define DEVPROP_TYPE_STRING 0x00000012

typedef struct _DEVPROPKEY {
  GUID fmtid;
  DEVPROPID pid;
} DEVPROPKEY;

#endif  // PLATFORM_WIN32_INCLUDE_DEVPROPDEF_H_

// Defines the key `name` where initguid.h came first, else declares it.
#undef DEFINE_DEVPROPKEY
#ifdef INITGUID
#define DEFINE_DEVPROPKEY(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8, \
                          pid)                                             \
  inline constexpr DEVPROPKEY name = {                                     \
      {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}, pid}
#else
#define DEFINE_DEVPROPKEY(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8, \
                          pid)                                             \
  extern "C" const DEVPROPKEY name
#endif
