# Checks that LIBRARY exports SorvanePluginRegisterWithRegistrar and nothing
# else, and, for the DLL, that it imports only from system DLLs (hid.dll for
# the devices' strings) and the embedding, as a plugin DLL of a Flutter
# application does.
if(WINDOWS)
  execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY}
    OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]*\n)*)"
    _ "${dump}")
  string(REGEX MATCHALL "\\] [^\n]+" exports "${CMAKE_MATCH_1}")
  list(TRANSFORM exports REPLACE "^\\] " "")
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  list(TRANSFORM imports REPLACE "^DLL Name: " "")
  list(TRANSFORM imports TOLOWER)
  foreach(import IN LISTS imports)
    if(NOT import MATCHES "^(user32|kernel32|hid|msvcrt|flutter_windows)\\.dll$"
       AND NOT import MATCHES "^api-ms-win-crt-.*\\.dll$")
      message(FATAL_ERROR "unexpected import: ${import} (all: ${imports})")
    endif()
  endforeach()
else()
  execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
    OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(exports "")
  foreach(line IN LISTS lines)
    # Version nodes are bookkeeping of the linker, not symbols.
    if(NOT line MATCHES " A ")
      string(REGEX REPLACE "^.* " "" symbol "${line}")
      list(APPEND exports "${symbol}")
    endif()
  endforeach()
endif()

if(NOT exports STREQUAL "SorvanePluginRegisterWithRegistrar")
  message(FATAL_ERROR "exports are \"${exports}\", not only the entry point")
endif()
message(STATUS "exports: ${exports}")
