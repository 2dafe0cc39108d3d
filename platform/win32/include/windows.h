#ifndef PLATFORM_WIN32_INCLUDE_WINDOWS_H_
#define PLATFORM_WIN32_INCLUDE_WINDOWS_H_

// The part of the Windows API that the plugin and its tests use, for builds
// off Windows, with the sizes and layouts of x64 Windows.

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK

typedef int BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef uint32_t ULONG;
typedef ULONG* PULONG;
typedef uint8_t BOOLEAN;
typedef BYTE* PBYTE;
typedef UINT* PUINT;
typedef int64_t LONG_PTR;
typedef uint64_t UINT_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* PVOID;
typedef void* LPVOID;
typedef void* HANDLE;
typedef PVOID HDEVNOTIFY;
// A UTF-16 code unit, unlike Linux's 32-bit wchar_t.
typedef char16_t WCHAR;
typedef const WCHAR* LPCWSTR;
typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HMODULE;
// What GetProcAddress returns: any function, cast to its own type by the
// caller.
typedef LONG_PTR(WINAPI* FARPROC)();
typedef struct _SECURITY_ATTRIBUTES* LPSECURITY_ATTRIBUTES;
// A timer's function, which DispatchMessageW calls with the timer's WM_TIMER
// in place of the window procedure.
typedef void(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// What CreateFileW returns on failure.
#define INVALID_HANDLE_VALUE \
  (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

#define TRUE 1
#define FALSE 0

typedef struct _GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;

// Window messages.
#define WM_ACTIVATE 0x0006
#define WM_SIZE 0x0005
#define WM_PAINT 0x000F
#define WM_TIMER 0x0113
#define WM_MOUSEMOVE 0x0200
#define WM_DEVICECHANGE 0x0219
// The first message id free for an application's own use.
#define WM_APP 0x8000

// wParam of WM_ACTIVATE.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// Error codes.
#define ERROR_SUCCESS 0L
#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_NOT_ENOUGH_MEMORY 8L
#define ERROR_INVALID_PARAMETER 87L
#define ERROR_GEN_FAILURE 31L
#define ERROR_SHARING_VIOLATION 32L
#define ERROR_INSUFFICIENT_BUFFER 122L
#define ERROR_MOD_NOT_FOUND 126L
#define ERROR_PROC_NOT_FOUND 127L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_INVALID_FLAGS 1004L
#define ERROR_NOACCESS 998L

// Raw input devices.
#define RIM_TYPEMOUSE 0
#define RIM_TYPEKEYBOARD 1
#define RIM_TYPEHID 2

typedef struct tagRAWINPUTDEVICELIST {
  HANDLE hDevice;
  DWORD dwType;
} RAWINPUTDEVICELIST, *PRAWINPUTDEVICELIST;

// Commands of GetRawInputDeviceInfoW.
#define RIDI_DEVICENAME 0x20000007
#define RIDI_DEVICEINFO 0x2000000b

typedef struct tagRID_DEVICE_INFO_MOUSE {
  DWORD dwId;
  DWORD dwNumberOfButtons;
  DWORD dwSampleRate;
  BOOL fHasHorizontalWheel;
} RID_DEVICE_INFO_MOUSE, *PRID_DEVICE_INFO_MOUSE;

typedef struct tagRID_DEVICE_INFO_KEYBOARD {
  DWORD dwType;
  DWORD dwSubType;
  DWORD dwKeyboardMode;
  DWORD dwNumberOfFunctionKeys;
  DWORD dwNumberOfIndicators;
  DWORD dwNumberOfKeysTotal;
} RID_DEVICE_INFO_KEYBOARD, *PRID_DEVICE_INFO_KEYBOARD;

typedef struct tagRID_DEVICE_INFO_HID {
  DWORD dwVendorId;
  DWORD dwProductId;
  DWORD dwVersionNumber;
  USHORT usUsagePage;
  USHORT usUsage;
} RID_DEVICE_INFO_HID, *PRID_DEVICE_INFO_HID;

// What RIDI_DEVICEINFO gives; the caller sets cbSize to its size first.
typedef struct tagRID_DEVICE_INFO {
  DWORD cbSize;
  DWORD dwType;
  union {
    RID_DEVICE_INFO_MOUSE mouse;
    RID_DEVICE_INFO_KEYBOARD keyboard;
    RID_DEVICE_INFO_HID hid;
  };
} RID_DEVICE_INFO, *PRID_DEVICE_INFO, *LPRID_DEVICE_INFO;

// Flags of RegisterDeviceNotificationW.
#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000
#define DEVICE_NOTIFY_SERVICE_HANDLE 0x00000001
#define DEVICE_NOTIFY_ALL_INTERFACE_CLASSES 0x00000004

// Sharing modes and the creation disposition of CreateFileW.
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define OPEN_EXISTING 3

// A flag of LoadLibraryExW: only the system directory is searched.
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800

// The bounds SetTimer clamps a timer's period to.
#define USER_TIMER_MINIMUM 0x0000000A
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

static_assert(sizeof(WCHAR) == 2, "WCHAR is a UTF-16 code unit");
static_assert(sizeof(WPARAM) == 8 && sizeof(LPARAM) == 8 &&
                  sizeof(LRESULT) == 8,
              "message parameters are pointer-sized");
static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
static_assert(sizeof(RAWINPUTDEVICELIST) == 16,
              "RAWINPUTDEVICELIST is 16 bytes on x64");

extern "C" {

// Returns the calling thread's last error code.
DWORD WINAPI GetLastError();

// Sets the calling thread's last error code.
void WINAPI SetLastError(DWORD error_code);

// Lists the attached raw input devices; with a null list, stores their number
// in `*device_count` and returns 0. Returns (UINT)-1 on failure.
UINT WINAPI GetRawInputDeviceList(PRAWINPUTDEVICELIST raw_input_device_list,
                                  PUINT device_count, UINT size);

// Copies what `command` selects of the raw input device `device` to `data`:
// RIDI_DEVICENAME its name with the NUL, `*data_size` counting characters;
// RIDI_DEVICEINFO a RID_DEVICE_INFO, `*data_size` counting bytes. Returns
// what it copied in the same unit; with a null `data`, stores the size needed
// in `*data_size` and returns 0. Returns (UINT)-1 on failure, storing the size
// needed when `*data_size` is too small.
UINT WINAPI GetRawInputDeviceInfoW(HANDLE device, UINT command, LPVOID data,
                                   PUINT data_size);

// Asks for WM_DEVICECHANGE messages to `recipient` for the devices that
// `notification_filter` selects. Returns null on failure.
HDEVNOTIFY WINAPI RegisterDeviceNotificationW(HANDLE recipient,
                                              LPVOID notification_filter,
                                              DWORD flags);

// Withdraws a registration made with RegisterDeviceNotificationW.
BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY handle);

// Opens the file or device `file_name`. Returns INVALID_HANDLE_VALUE on
// failure.
HANDLE WINAPI CreateFileW(LPCWSTR file_name, DWORD desired_access,
                          DWORD share_mode,
                          LPSECURITY_ATTRIBUTES security_attributes,
                          DWORD creation_disposition,
                          DWORD flags_and_attributes, HANDLE template_file);

// Closes a handle that CreateFileW opened. Returns FALSE on failure.
BOOL WINAPI CloseHandle(HANDLE object);

// Loads the library `file_name` with `flags` (LOAD_LIBRARY_...); `file` must
// be null. Returns null on failure.
HMODULE WINAPI LoadLibraryExW(LPCWSTR file_name, HANDLE file, DWORD flags);

// Returns the export `proc_name` of `module`, or null when it has none.
FARPROC WINAPI GetProcAddress(HMODULE module, const char* proc_name);

// Releases a library that LoadLibraryExW loaded. Returns FALSE on failure.
BOOL WINAPI FreeLibrary(HMODULE module);

// Starts or replaces the timer `id_event` of `window`, which then gets
// WM_TIMER with the id as wParam every `elapse` milliseconds, or whose
// `timer_function`, when given, is called with it. Returns the id, or 0 on
// failure.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id_event, UINT elapse,
                         TIMERPROC timer_function);

// Stops the timer `id_event` of `window`. Returns FALSE when there is none.
BOOL WINAPI KillTimer(HWND window, UINT_PTR id_event);

}  // extern "C"

#endif  // PLATFORM_WIN32_INCLUDE_WINDOWS_H_
