// The sizes, offsets and values of x64 Windows that a plugin reads device
// broadcasts and raw input devices by. Compiled in both trees, it checks the
// stand-in's declarations off Windows and mingw-w64's on Windows against the
// same documented numbers; a mismatch fails the build.

#include <windows.h>
// After windows.h, which dbt.h needs on Windows.
#include <dbt.h>

#include <cstddef>

namespace {

static_assert(sizeof(WCHAR) == 2);

static_assert(sizeof(GUID) == 16);
static_assert(offsetof(GUID, Data2) == 4);
static_assert(offsetof(GUID, Data3) == 6);
static_assert(offsetof(GUID, Data4) == 8);

static_assert(RIM_TYPEMOUSE == 0);
static_assert(RIM_TYPEKEYBOARD == 1);
static_assert(RIM_TYPEHID == 2);
static_assert(sizeof(RAWINPUTDEVICELIST) == 16);
static_assert(offsetof(RAWINPUTDEVICELIST, dwType) == 8);

static_assert(RIDI_DEVICENAME == 0x20000007);
static_assert(RIDI_DEVICEINFO == 0x2000000b);
static_assert(sizeof(RID_DEVICE_INFO_MOUSE) == 16);
static_assert(offsetof(RID_DEVICE_INFO_MOUSE, fHasHorizontalWheel) == 12);
static_assert(sizeof(RID_DEVICE_INFO_KEYBOARD) == 24);
static_assert(offsetof(RID_DEVICE_INFO_KEYBOARD, dwNumberOfKeysTotal) == 20);
static_assert(sizeof(RID_DEVICE_INFO_HID) == 16);
static_assert(offsetof(RID_DEVICE_INFO_HID, dwProductId) == 4);
static_assert(offsetof(RID_DEVICE_INFO_HID, dwVersionNumber) == 8);
static_assert(offsetof(RID_DEVICE_INFO_HID, usUsagePage) == 12);
static_assert(offsetof(RID_DEVICE_INFO_HID, usUsage) == 14);
static_assert(sizeof(RID_DEVICE_INFO) == 32);
static_assert(offsetof(RID_DEVICE_INFO, dwType) == 4);
static_assert(offsetof(RID_DEVICE_INFO, mouse) == 8);
static_assert(offsetof(RID_DEVICE_INFO, keyboard) == 8);
static_assert(offsetof(RID_DEVICE_INFO, hid) == 8);

static_assert(ERROR_INVALID_HANDLE == 6);
static_assert(ERROR_INSUFFICIENT_BUFFER == 122);

static_assert(DBT_DEVTYP_VOLUME == 2);
static_assert(DBT_DEVTYP_PORT == 3);
static_assert(DBT_DEVTYP_DEVICEINTERFACE == 5);
static_assert(sizeof(DEV_BROADCAST_HDR) == 12);
static_assert(offsetof(DEV_BROADCAST_HDR, dbch_devicetype) == 4);
static_assert(offsetof(DEV_BROADCAST_HDR, dbch_reserved) == 8);

static_assert(DBTF_MEDIA == 1);
static_assert(DBTF_NET == 2);
static_assert(sizeof(DEV_BROADCAST_VOLUME) == 20);
static_assert(offsetof(DEV_BROADCAST_VOLUME, dbcv_unitmask) == 12);
static_assert(offsetof(DEV_BROADCAST_VOLUME, dbcv_flags) == 16);
static_assert(sizeof(DEV_BROADCAST_VOLUME::dbcv_flags) == 2);

static_assert(sizeof(DEV_BROADCAST_PORT_W) == 16);
static_assert(offsetof(DEV_BROADCAST_PORT_W, dbcp_name) == 12);

static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) == 32);
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_classguid) == 12);
static_assert(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) == 28);

}  // namespace
