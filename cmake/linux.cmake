# Native build: the Linux viewer, the virtual board and kurvomat-render;
# with BUILD_TESTING the tests and benchmarks too.
add_executable(kurvomat ${APP_LINUX_MAIN_SOURCES})
target_link_libraries(kurvomat PRIVATE kurvomat_command_line kurvomat_viewer kurvomat_core
                                       kurvomat_serial_linux kurvomat_fltk)

# kurvomat-board and any further tool of the native build.
file(GLOB KURVOMAT_TOOL_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*/tool.cmake)
foreach(tool_file ${KURVOMAT_TOOL_CMAKE})
  include(${tool_file})
endforeach()

if(BUILD_TESTING)
  # The tests of the Windows build under Wine run from here when the native
  # build is given the cross build's directory.
  set(KURVOMAT_WIN_BUILD_DIR "" CACHE PATH "Build directory of the Windows cross build")

  # Unit and behaviour tests: the program driven through the headless back
  # end, the fake registry and the fake serial port.
  file(GLOB KURVOMAT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
  add_executable(kurvomat_tests ${KURVOMAT_TEST_SOURCES})
  target_link_libraries(kurvomat_tests PRIVATE kurvomat_viewer kurvomat_core kurvomat_fakes
                                               kurvomat_device_list GTest::gtest GTest::gtest_main)
  add_test(NAME unit COMMAND kurvomat_tests)

  # A test that looks only at files (sources, packages, program files) and
  # runs none of the program's code carries the label "files": the sanitizer
  # run (scripts/sanitize.sh) runs every test but those.
  find_program(CLANG_FORMAT clang-format)
  if(CLANG_FORMAT)
    add_test(NAME format COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-format.sh)
    set_tests_properties(format PROPERTIES LABELS files)
  endif()

  # The toolkit conformance suite, compiled once and linked with each back
  # end and its probe.
  file(GLOB KURVOMAT_CONFORMANCE_SOURCES CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/conformance/*.cpp)
  add_library(kurvomat_conformance OBJECT ${KURVOMAT_CONFORMANCE_SOURCES})
  target_link_libraries(kurvomat_conformance PUBLIC kurvomat_toolkit GTest::gtest)
  add_executable(conformance_headless)
  target_link_libraries(conformance_headless PRIVATE kurvomat_conformance kurvomat_headless
                                                     GTest::gtest_main)
  add_test(NAME conformance_headless COMMAND conformance_headless)

  add_executable(conformance_fltk)
  target_link_libraries(conformance_fltk PRIVATE kurvomat_conformance kurvomat_probe_fltk
                                                 GTest::gtest_main)
  add_test(NAME conformance_fltk
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh $<TARGET_FILE:conformance_fltk>)

  # Further test programs and end-to-end tests of each area.
  file(GLOB KURVOMAT_TEST_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/*/tests.cmake)
  foreach(test_file ${KURVOMAT_TEST_CMAKE})
    include(${test_file})
  endforeach()

  # The shipped programs carry none of the toolkit's test code.
  set(KURVOMAT_SHIPPED_PROGRAMS $<TARGET_FILE:kurvomat> $<TARGET_FILE:kurvomat-render>)
  if(KURVOMAT_WIN_BUILD_DIR)
    list(APPEND KURVOMAT_SHIPPED_PROGRAMS ${KURVOMAT_WIN_BUILD_DIR}/kurvomat.exe)
  endif()
  add_test(NAME product_symbols
           COMMAND ${CMAKE_SOURCE_DIR}/tests/product_symbols.sh ${KURVOMAT_SHIPPED_PROGRAMS})
  set_tests_properties(product_symbols PROPERTIES LABELS files)
endif()

# Installing and packaging.
include(cmake/packaging.cmake)
