# Code that test programs share, one library each; none of it reaches a
# shipped program.

# GoogleTest. The native build takes Debian's libraries; the cross build has
# none, so it builds GoogleTest from the sources Debian's googletest package
# installs (or from GTEST_SOURCE_DIR); both give GTest::gtest and GTest::gtest_main.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  find_path(GTEST_SOURCE_DIR googletest/CMakeLists.txt PATHS /usr/src/googletest
            NO_CMAKE_FIND_ROOT_PATH DOC "GoogleTest's sources, for the cross build")
  if(NOT GTEST_SOURCE_DIR)
    message(FATAL_ERROR "GoogleTest's sources are missing: install googletest, set "
                        "GTEST_SOURCE_DIR, or configure with -DBUILD_TESTING=OFF")
  endif()
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()

# Looking into the pictures: pixels, refused calls, the order of calls. What
# the picture store tells is recorded by an object file of its own, which
# every program linking this library gets on its link line ahead of all
# libraries, so that the toolkit library's silent side is never taken.
add_library(kurvomat_picture_watch OBJECT tests/support/toolkit/picture_watch.cpp)
target_link_libraries(kurvomat_picture_watch PRIVATE kurvomat_toolkit)
add_library(kurvomat_picture_access STATIC tests/support/toolkit/picture_access.cpp)
target_link_libraries(kurvomat_picture_access PUBLIC kurvomat_toolkit
                      INTERFACE $<TARGET_OBJECTS:kurvomat_picture_watch>)

# The in-memory back end of the toolkit (app/toolkit/memory.cpp) with its
# probe; what it tells is recorded by an object file of its own, ahead of all
# libraries as the picture store's is.
add_library(kurvomat_memory_watch OBJECT tests/support/toolkit/headless.cpp)
target_link_libraries(kurvomat_memory_watch PRIVATE kurvomat_memory)
add_library(kurvomat_headless STATIC tests/support/toolkit/probe_headless.cpp)
target_link_libraries(kurvomat_headless PUBLIC kurvomat_memory kurvomat_picture_access
                      INTERFACE $<TARGET_OBJECTS:kurvomat_memory_watch>)

# The fake registry and serial port, and with them the port list from the
# registry that the tests drive.
add_library(kurvomat_fakes STATIC tests/support/fakes/fake_port.cpp
                                  tests/support/fakes/fake_registry.cpp)
target_link_libraries(kurvomat_fakes PUBLIC kurvomat_ports_registry kurvomat_headless)

# The probes of the real back ends: what a user sees and does, looked at
# through the back end's inner records.
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # What the Windows back end tells, recorded as the picture store's is.
  add_library(kurvomat_win32_watch OBJECT tests/support/toolkit/win32_watch.cpp)
  target_link_libraries(kurvomat_win32_watch PRIVATE kurvomat_win32)
  add_library(kurvomat_probe_win32 STATIC tests/support/toolkit/probe_win32.cpp
                                          tests/support/toolkit/win32_access.cpp)
  target_link_libraries(kurvomat_probe_win32 PUBLIC kurvomat_win32 kurvomat_picture_access
                        INTERFACE $<TARGET_OBJECTS:kurvomat_win32_watch>)
else()
  # What the FLTK back end tells, recorded as the picture store's is.
  add_library(kurvomat_fltk_watch OBJECT tests/support/toolkit/fltk_watch.cpp)
  target_link_libraries(kurvomat_fltk_watch PRIVATE kurvomat_fltk)
  add_library(kurvomat_probe_fltk STATIC tests/support/toolkit/probe_fltk.cpp
                                         tests/support/toolkit/fltk_access.cpp)
  target_link_libraries(kurvomat_probe_fltk PUBLIC kurvomat_fltk kurvomat_picture_access
                        INTERFACE $<TARGET_OBJECTS:kurvomat_fltk_watch>)
endif()
