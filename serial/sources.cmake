set(SERIAL_CORE_SOURCES serial/link.cpp serial/device_path.cpp)
set(SERIAL_REGISTRY_SCAN_SOURCES serial/ports_registry.cpp)
set(SERIAL_WIN32_SOURCES serial/registry_win32.cpp serial/port_win32.cpp)
set(SERIAL_BOARD_PORTS_SOURCES serial/board_ports.cpp)
set(SERIAL_DEVICE_LIST_SOURCES serial/device_list_linux.cpp ${SERIAL_BOARD_PORTS_SOURCES})
set(SERIAL_PORT_LINUX_SOURCES serial/port_linux.cpp)
set(SERIAL_LINUX_SOURCES serial/ports_linux.cpp ${SERIAL_DEVICE_LIST_SOURCES}
                         ${SERIAL_PORT_LINUX_SOURCES})
