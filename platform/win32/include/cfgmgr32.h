#ifndef PLATFORM_WIN32_INCLUDE_CFGMGR32_H_
#define PLATFORM_WIN32_INCLUDE_CFGMGR32_H_

// The configuration manager's property calls.
// Their results are CONFIGRET codes.

#include <devpropdef.h>
#include <windows.h>

typedef DWORD CONFIGRET;
typedef DWORD DEVINST, *PDEVINST;
typedef WCHAR* DEVINSTID_W;

#define CR_SUCCESS 0x00000000
#define CR_INVALID_POINTER 0x00000003
#define CR_INVALID_DEVNODE 0x00000005
#define CR_INVALID_FLAG 0x0000000B
#define CR_NO_SUCH_DEVNODE 0x0000000D
#define CR_FAILURE 0x00000013
#define CR_BUFFER_SMALL 0x0000001A
#define CR_NO_SUCH_VALUE 0x00000025
#define CR_NO_SUCH_DEVICE_INTERFACE 0x00000037

// A flag of CM_Locate_DevNodeW: only a device node that is present.
#define CM_LOCATE_DEVNODE_NORMAL 0x00000000

extern "C" {

// Each copies the property `property_key` of a device interface or device
// node into `property_buffer` of `*property_buffer_size` bytes, storing its
// type; when the buffer is null or too small, stores the size needed and
// returns CR_BUFFER_SMALL. `flags` must be 0.
CONFIGRET WINAPI CM_Get_Device_Interface_PropertyW(
    LPCWSTR device_interface, const DEVPROPKEY* property_key,
    DEVPROPTYPE* property_type, PBYTE property_buffer,
    PULONG property_buffer_size, ULONG flags);
CONFIGRET WINAPI CM_Get_DevNode_PropertyW(DEVINST device_instance,
                                          const DEVPROPKEY* property_key,
                                          DEVPROPTYPE* property_type,
                                          PBYTE property_buffer,
                                          PULONG property_buffer_size,
                                          ULONG flags);

// Stores in `*device_instance` the device node of the instance id
// `device_id`.
CONFIGRET WINAPI CM_Locate_DevNodeW(PDEVINST device_instance,
                                    DEVINSTID_W device_id, ULONG flags);

}  // extern "C"

#endif  // PLATFORM_WIN32_INCLUDE_CFGMGR32_H_
