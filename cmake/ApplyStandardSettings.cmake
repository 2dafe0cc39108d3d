# Applies the settings a Flutter application's build gives each of its targets.
function(apply_standard_settings TARGET)
  target_compile_features(${TARGET} PUBLIC cxx_std_17)
  target_compile_options(${TARGET} PRIVATE -Wall -Wextra -Werror)
  target_compile_definitions(${TARGET} PRIVATE _HAS_EXCEPTIONS=0 UNICODE _UNICODE)
endfunction()
