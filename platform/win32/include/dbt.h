/*
 * Gives the event codes and structures a window procedure needs to read a device broadcast. Each
 * structure starts with the same three DWORDs as DEV_BROADCAST_HDR, so a receiver reads
 * dbch_devicetype through the header and then casts to the matching structure. The assertions at
 * the end stop the build if a layout shifts.
 */
#ifndef PLATFORM_WIN32_INCLUDE_DBT_H_
#define PLATFORM_WIN32_INCLUDE_DBT_H_

// Device broadcasts that come with WM_DEVICECHANGE, with the layouts of x64
// Windows.

#include <windows.h>

// wParam of WM_DEVICECHANGE.
#define DBT_DEVNODES_CHANGED 0x0007
#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEQUERYREMOVE 0x8001
#define DBT_DEVICEQUERYREMOVEFAILED 0x8002
#define DBT_DEVICEREMOVEPENDING 0x8003
#define DBT_DEVICEREMOVECOMPLETE 0x8004
#define DBT_DEVICETYPESPECIFIC 0x8005
#define DBT_CUSTOMEVENT 0x8006

// dbch_devicetype.
#define DBT_DEVTYP_OEM 0x00000000
#define DBT_DEVTYP_VOLUME 0x00000002
#define DBT_DEVTYP_PORT 0x00000003
#define DBT_DEVTYP_DEVICEINTERFACE 0x00000005
#define DBT_DEVTYP_HANDLE 0x00000006

typedef struct _DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
} DEV_BROADCAST_HDR, *PDEV_BROADCAST_HDR;

typedef struct _DEV_BROADCAST_DEVICEINTERFACE_W {
  DWORD dbcc_size;
  DWORD dbcc_devicetype;
  DWORD dbcc_reserved;
  GUID dbcc_classguid;
  // First unit of a NUL-terminated name that runs on past the structure, so dbcc_size and not
  // sizeof tells the real length. It ends at byte 30, and padding brings sizeof to 32.
  WCHAR dbcc_name[1];
} DEV_BROADCAST_DEVICEINTERFACE_W, *PDEV_BROADCAST_DEVICEINTERFACE_W;

typedef struct _DEV_BROADCAST_VOLUME {
  DWORD dbcv_size;
  DWORD dbcv_devicetype;
  DWORD dbcv_reserved;
  // One bit per drive letter from A in bit 0, so 0x4 means drive C.
  DWORD dbcv_unitmask;
  WORD dbcv_flags;
} DEV_BROADCAST_VOLUME, *PDEV_BROADCAST_VOLUME;

// dbcv_flags.
#define DBTF_MEDIA 0x0001
#define DBTF_NET 0x0002

typedef struct _DEV_BROADCAST_PORT_W {
  DWORD dbcp_size;
  DWORD dbcp_devicetype;
  DWORD dbcp_reserved;
  WCHAR dbcp_name[1];
} DEV_BROADCAST_PORT_W, *PDEV_BROADCAST_PORT_W;

static_assert(sizeof(DEV_BROADCAST_HDR) == 12, "DEV_BROADCAST_HDR is 12 bytes");
static_assert(offsetof(DEV_BROADCAST_HDR, dbch_devicetype) == 4,
              "dbch_devicetype is at byte 4");
static_assert(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) == 32,
              "DEV_BROADCAST_DEVICEINTERFACE_W is 32 bytes");
static_assert(sizeof(DEV_BROADCAST_VOLUME) == 20,
              "DEV_BROADCAST_VOLUME is 20 bytes");
static_assert(sizeof(DEV_BROADCAST_PORT_W) == 16,
              "DEV_BROADCAST_PORT_W is 16 bytes");

#endif  // PLATFORM_WIN32_INCLUDE_DBT_H_
