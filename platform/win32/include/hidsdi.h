#ifndef PLATFORM_WIN32_INCLUDE_HIDSDI_H_
#define PLATFORM_WIN32_INCLUDE_HIDSDI_H_

// What hid.dll offers a program about an opened HID device.

#include <windows.h>

#define NTAPI

extern "C" {

// Each copies one of the device's strings, UTF-16, into `buffer` of
// `buffer_length` bytes: with its NUL when it fits, without it when the
// string fills the buffer, cut at the buffer's end when longer. Returns FALSE
// when the device has no such string or the handle is no HID device's.
BOOLEAN NTAPI HidD_GetManufacturerString(HANDLE hid_device_object, PVOID buffer,
                                         ULONG buffer_length);
BOOLEAN NTAPI HidD_GetProductString(HANDLE hid_device_object, PVOID buffer,
                                    ULONG buffer_length);
BOOLEAN NTAPI HidD_GetSerialNumberString(HANDLE hid_device_object, PVOID buffer,
                                         ULONG buffer_length);

}  // extern "C"

#endif  // PLATFORM_WIN32_INCLUDE_HIDSDI_H_
