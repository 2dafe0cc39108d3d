#ifndef PLATFORM_WIN32_INCLUDE_INITGUID_H_
#define PLATFORM_WIN32_INCLUDE_INITGUID_H_

// Included before devpkey.h, makes it define its keys rather than declare
// them.
#define INITGUID

#endif  // PLATFORM_WIN32_INCLUDE_INITGUID_H_
