# The plugin's sources compiled once more in C++20, as an application built in
# C++20 compiles them: the same sources, definitions, warnings and client
# wrapper as `sorvane_plugin`, into objects that nothing links.
get_target_property(PLUGIN_SOURCES sorvane_plugin SOURCES)
add_library(sorvane_plugin_cxx20 OBJECT ${PLUGIN_SOURCES})
apply_standard_settings(sorvane_plugin_cxx20)
set_target_properties(sorvane_plugin_cxx20 PROPERTIES
  CXX_STANDARD 20
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON)
target_compile_definitions(sorvane_plugin_cxx20 PRIVATE
  $<TARGET_PROPERTY:sorvane_plugin,COMPILE_DEFINITIONS>)
target_compile_options(sorvane_plugin_cxx20 PRIVATE
  $<TARGET_PROPERTY:sorvane_plugin,COMPILE_OPTIONS>)
target_include_directories(sorvane_plugin_cxx20 PRIVATE
  $<TARGET_PROPERTY:sorvane_plugin,INCLUDE_DIRECTORIES>)
target_link_libraries(sorvane_plugin_cxx20 PRIVATE flutter flutter_wrapper_plugin)
