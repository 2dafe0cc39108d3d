# Off Windows, the C++ runtime's templates that the plugin instantiates keep
# default visibility despite the hidden preset; a version script leaves the
# entry point as the library's only export, as the DLL has it.
if(NOT WIN32)
  target_link_options(sorvane_plugin PRIVATE
    "-Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/sorvane_plugin.map")
  set_property(TARGET sorvane_plugin APPEND PROPERTY
    LINK_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/sorvane_plugin.map")
endif()
