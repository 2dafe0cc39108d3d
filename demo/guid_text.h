#ifndef DEMO_GUID_TEXT_H_
#define DEMO_GUID_TEXT_H_

#include <windows.h>

#include <string>

namespace sorvane_demo {

// Returns `guid` as StringFromGUID2 writes it, upper case in braces, e.g.
// "{A5DCBF10-6530-11D2-901F-00C04FB951ED}".
std::string GuidText(const GUID& guid);

}  // namespace sorvane_demo

#endif  // DEMO_GUID_TEXT_H_
