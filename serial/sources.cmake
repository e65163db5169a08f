# The link, and the recordings a port name may lead to (read on every
# build; played by the Linux port).
set(SERIAL_CORE_SOURCES serial/link.cpp serial/device_path.cpp serial/recording.cpp)

# The port list from the registry's serial device map (Windows, and the tests
# with a fake registry).
add_library(kurvomat_ports_registry STATIC serial/ports_registry.cpp)
target_link_libraries(kurvomat_ports_registry PUBLIC kurvomat_core)

if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  # The registry and the serial port over advapi32 and kernel32.
  add_library(kurvomat_serial_win32 STATIC serial/registry_win32.cpp serial/port_win32.cpp)
  target_link_libraries(kurvomat_serial_win32 PUBLIC kurvomat_core advapi32 kernel32)
else()
  # The folder where virtual boards publish their ports, for the board and
  # the viewer.
  add_library(kurvomat_board_ports STATIC serial/board_ports.cpp)
  target_include_directories(kurvomat_board_ports PUBLIC ${CMAKE_SOURCE_DIR})
  # The serial devices of a Linux system.
  add_library(kurvomat_device_list STATIC serial/device_list_linux.cpp)
  target_link_libraries(kurvomat_device_list PUBLIC kurvomat_board_ports kurvomat_toolkit)
  # The port list from the device list, and the serial port over termios; the
  # port names and the reasons an open fails.
  add_library(kurvomat_serial_linux STATIC serial/ports_linux.cpp serial/port_linux.cpp
                                           serial/port_name_linux.cpp serial/open_failure_linux.cpp
                                           serial/line_health_linux.cpp)
  target_link_libraries(kurvomat_serial_linux PUBLIC kurvomat_core kurvomat_device_list)
endif()
