# Linux tests: the termios serial operations against pseudo-terminals, port
# discovery against a tree of device files, the virtual board, the port list
# and connect step of the viewer over the in-memory toolkit, and end to end
# the native viewer with the board under Xvfb.
add_executable(linux_tests tests/linux/serial_port_test.cpp tests/linux/device_list_test.cpp
                           tests/linux/board_test.cpp tests/linux/port_list_test.cpp)
target_link_libraries(linux_tests PRIVATE kurvomat_core kurvomat_serial_linux kurvomat_headless
                                          kurvomat_board_wave GTest::gtest GTest::gtest_main)
target_compile_definitions(linux_tests PRIVATE KURVOMAT_BOARD="$<TARGET_FILE:kurvomat-board>")
add_dependencies(linux_tests kurvomat-board)
add_test(NAME linux COMMAND linux_tests)

find_package(X11 REQUIRED)
add_executable(linux_end_to_end tests/linux/end_to_end_test.cpp)
target_link_libraries(linux_end_to_end PRIVATE kurvomat_device_list X11::X11 GTest::gtest
                                               GTest::gtest_main)
target_compile_definitions(linux_end_to_end PRIVATE
                           KURVOMAT_VIEWER="$<TARGET_FILE:kurvomat>"
                           KURVOMAT_BOARD="$<TARGET_FILE:kurvomat-board>")
add_dependencies(linux_end_to_end kurvomat kurvomat-board)
add_test(NAME linux_end_to_end
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:linux_end_to_end>)

# The FLTK back end's own cases, beyond the conformance suite.
add_executable(fltk_tests tests/linux/fltk_test.cpp)
target_link_libraries(fltk_tests PRIVATE kurvomat_probe_fltk GTest::gtest GTest::gtest_main)
add_test(NAME fltk COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:fltk_tests>)

# The viewer's command line: read, and taken by the controls of the program
# running on the in-memory back end with the termios serial operations.
add_executable(command_line_tests tests/linux/command_line_test.cpp)
target_link_libraries(command_line_tests PRIVATE kurvomat_command_line kurvomat_core
                                                 kurvomat_serial_linux kurvomat_headless
                                                 GTest::gtest GTest::gtest_main)
add_test(NAME command_line COMMAND command_line_tests)

# The trigger's settings end to end: the viewer with the board under Xvfb.
add_executable(trigger_end_to_end tests/linux/trigger_e2e_test.cpp)
target_link_libraries(trigger_end_to_end PRIVATE X11::X11 GTest::gtest GTest::gtest_main)
target_include_directories(trigger_end_to_end PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(trigger_end_to_end PRIVATE
                           KURVOMAT_VIEWER="$<TARGET_FILE:kurvomat>"
                           KURVOMAT_BOARD="$<TARGET_FILE:kurvomat-board>")
add_dependencies(trigger_end_to_end kurvomat kurvomat-board)
add_test(NAME trigger_end_to_end
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:trigger_end_to_end>)

# The viewer's files end to end: recordings and saved pictures under Xvfb.
add_executable(files_end_to_end tests/linux/files_e2e_test.cpp)
target_link_libraries(files_end_to_end PRIVATE X11::X11 PNG::PNG GTest::gtest GTest::gtest_main)
target_include_directories(files_end_to_end PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(files_end_to_end PRIVATE
                           KURVOMAT_VIEWER="$<TARGET_FILE:kurvomat>"
                           KURVOMAT_BOARD="$<TARGET_FILE:kurvomat-board>")
add_dependencies(files_end_to_end kurvomat kurvomat-board)
add_test(NAME files_end_to_end
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:files_end_to_end>)
