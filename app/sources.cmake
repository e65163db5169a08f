# The toolkit's shared part, for every back end: pictures and texts, and the
# silent side of what the picture store tells (test programs link a recording
# side ahead of it, tests/support/support.cmake).
add_library(kurvomat_toolkit STATIC app/toolkit/picture.cpp app/toolkit/text.cpp
                                    app/toolkit/picture_quiet.cpp)
target_include_directories(kurvomat_toolkit PUBLIC ${CMAKE_SOURCE_DIR})

set(APP_CORE_SOURCES app/app.cpp app/settings.cpp app/window.cpp)
set(APP_MAIN_SOURCES app/main.cpp)

# The toolkit's back ends, one library each, built where their platform is.
# The in-memory one needs no screen and is built everywhere, with the silent
# side of what it tells (test programs link a recording side ahead of it).
add_library(kurvomat_memory STATIC app/toolkit/memory.cpp app/toolkit/memory_quiet.cpp)
target_link_libraries(kurvomat_memory PUBLIC kurvomat_toolkit)
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(KURVOMAT_WIN32_LIBS user32 gdi32 comctl32 comdlg32 ole32 advapi32 winmm kernel32)
  add_library(kurvomat_win32 STATIC app/toolkit/win32.cpp app/toolkit/win32_quiet.cpp)
  target_link_libraries(kurvomat_win32 PUBLIC kurvomat_toolkit ${KURVOMAT_WIN32_LIBS})
else()
  # FLTK from Debian, through fltk-config (its CMake package wants fluid too).
  find_program(FLTK_CONFIG fltk-config REQUIRED)
  execute_process(COMMAND ${FLTK_CONFIG} --cxxflags OUTPUT_VARIABLE FLTK_CXXFLAGS
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${FLTK_CONFIG} --ldflags OUTPUT_VARIABLE FLTK_LDFLAGS
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(FLTK_CXXFLAGS UNIX_COMMAND "${FLTK_CXXFLAGS}")
  separate_arguments(FLTK_LDFLAGS UNIX_COMMAND "${FLTK_LDFLAGS}")
  # The picture view paints through X shared memory (libXext).
  find_package(X11 REQUIRED)
  add_library(kurvomat_fltk STATIC app/toolkit/fltk.cpp app/toolkit/fltk_paint.cpp
                                   app/toolkit/fltk_quiet.cpp)
  target_compile_options(kurvomat_fltk PUBLIC ${FLTK_CXXFLAGS})
  target_link_libraries(kurvomat_fltk PUBLIC kurvomat_toolkit ${FLTK_LDFLAGS} X11::Xext X11::X11)
endif()

# The Linux viewer's entry, its command line and its remembered settings, a
# library of their own that the tests link too; the Windows program's entry
# takes no command line and remembers nothing.
set(APP_LINUX_MAIN_SOURCES app/main_linux.cpp)
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  add_library(kurvomat_command_line STATIC app/command_line.cpp app/remembered.cpp)
  target_link_libraries(kurvomat_command_line PUBLIC kurvomat_core kurvomat_files)
  # The viewer's files: the user's folders, the recording of the stream.
  add_library(kurvomat_files STATIC app/files.cpp app/recorder.cpp)
  target_link_libraries(kurvomat_files PUBLIC kurvomat_toolkit)
  # The view as shown and its PNG files, the only part that needs libpng.
  find_package(PNG REQUIRED)
  add_library(kurvomat_snapshot STATIC app/snapshot.cpp)
  target_link_libraries(kurvomat_snapshot PUBLIC kurvomat_core kurvomat_files PNG::PNG)
  # The Linux viewer's additions: the picture's menu, its keys, its files and
  # the measurements' log.
  add_library(kurvomat_viewer STATIC app/viewer.cpp app/viewer_files.cpp app/measure_log.cpp)
  target_link_libraries(kurvomat_viewer PUBLIC kurvomat_snapshot kurvomat_files kurvomat_core)
endif()
