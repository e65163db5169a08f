# Recordings: the reader, the playback through the termios port and the
# program on the in-memory back end, kurvomat-render's steps; and the
# kurvomat-render program itself, without a display.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
  add_executable(playback_tests tests/playback/recording_test.cpp tests/playback/playback_test.cpp)
  target_link_libraries(playback_tests PRIVATE kurvomat_render kurvomat_command_line kurvomat_core
                                               kurvomat_serial_linux kurvomat_headless
                                               GTest::gtest GTest::gtest_main)
  add_test(NAME playback COMMAND playback_tests)

  add_test(NAME render_program COMMAND ${CMAKE_SOURCE_DIR}/tests/playback/render_program.sh
                                       $<TARGET_FILE:kurvomat-render>)
endif()
