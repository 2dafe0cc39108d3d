#ifndef SRC_GUID_TEXT_H_
#define SRC_GUID_TEXT_H_

#include <windows.h>

#include <string>

namespace sorvane {

// Returns `guid` as StringFromGUID2 writes it, in upper case with braces:
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}. Formatted here, so that the plugin
// needs no library beyond user32 and kernel32. Throws std::bad_alloc when out
// of memory.
std::string GuidText(const GUID& guid);

}  // namespace sorvane

#endif  // SRC_GUID_TEXT_H_
