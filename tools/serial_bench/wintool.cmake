# serial_bench.exe: the program's start-up and main loop timed from inside,
# against a pseudo-terminal under Wine (scripts/bench-serial.sh).
add_executable(serial_bench ${CMAKE_CURRENT_LIST_DIR}/serial_bench.cpp)
target_link_libraries(serial_bench PRIVATE kurvomat_core kurvomat_ports_registry
                                           kurvomat_serial_win32 kurvomat_win32 kurvomat_resources)
