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

# The viewer's command line and its remembered settings: read, and taken by
# the controls of the program running on the in-memory back end with the
# termios serial operations.
add_executable(command_line_tests tests/linux/command_line_test.cpp
                                  tests/linux/remembered_test.cpp)
target_link_libraries(command_line_tests PRIVATE kurvomat_command_line kurvomat_core
                                                 kurvomat_serial_linux kurvomat_headless
                                                 GTest::gtest GTest::gtest_main)
# The viewer itself answers a log it cannot write before any window opens.
target_compile_definitions(command_line_tests PRIVATE KURVOMAT_VIEWER="$<TARGET_FILE:kurvomat>")
add_dependencies(command_line_tests kurvomat)
add_test(NAME command_line COMMAND command_line_tests)

# The viewer with the board under Xvfb, end to end: a test program that
# starts both and looks at the screen.
function(kurvomat_viewer_end_to_end name source)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE X11::X11 GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE KURVOMAT_VIEWER="$<TARGET_FILE:kurvomat>"
                                             KURVOMAT_BOARD="$<TARGET_FILE:kurvomat-board>")
  add_dependencies(${name} kurvomat kurvomat-board)
  add_test(NAME ${name}
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:${name}>)
endfunction()

# The trigger's settings set from the command line, the menu and the mouse.
kurvomat_viewer_end_to_end(trigger_end_to_end tests/linux/trigger_e2e_test.cpp)
# The settings remembered from one start to the next, in a home folder of the
# test's own.
kurvomat_viewer_end_to_end(remembered_end_to_end tests/linux/remembered_e2e_test.cpp)

# The measurements end to end: the log, the readout and the cursors, read
# from the screen by the viewer's own font.
kurvomat_viewer_end_to_end(measure_end_to_end tests/linux/measure_e2e_test.cpp)
target_link_libraries(measure_end_to_end PRIVATE kurvomat_core)
# The viewer's files end to end: recordings and saved pictures.
kurvomat_viewer_end_to_end(files_end_to_end tests/linux/files_e2e_test.cpp)
target_link_libraries(files_end_to_end PRIVATE PNG::PNG)
target_compile_definitions(files_end_to_end PRIVATE
                           KURVOMAT_RENDER="$<TARGET_FILE:kurvomat-render>")
add_dependencies(files_end_to_end kurvomat-render)
