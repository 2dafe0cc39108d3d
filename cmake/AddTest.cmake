# GoogleTest, built from Debian's sources so that the Windows build has it too.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)

# Builds the GoogleTest program NAME from SOURCES, linked with LIBRARIES, and
# registers it with CTest. LINUX_ONLY marks a program that needs the simulated
# user32 and so is built off Windows only.
function(add_googletest_program NAME)
  cmake_parse_arguments(ARG "LINUX_ONLY" "" "SOURCES;LIBRARIES" ${ARGN})
  if(ARG_LINUX_ONLY AND WIN32)
    return()
  endif()
  add_executable(${NAME} ${ARG_SOURCES})
  apply_standard_settings(${NAME})
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBRARIES} GTest::gmock_main)
  add_test(NAME ${NAME} COMMAND ${NAME})
endfunction()
