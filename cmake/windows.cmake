# Windows build: kurvomat.exe, linked statically; with BUILD_TESTING the
# toolkit conformance suite and the tools that the tests under Wine use.
add_link_options(-static -static-libgcc -static-libstdc++)

# The resources: icon group 1, the manifest (common controls 6.0.0.0,
# asInvoker) and the version, filled in from project(VERSION).
set(KURVOMAT_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/app/resources)
configure_file(app/resources/kurvomat.manifest.in ${KURVOMAT_GENERATED_DIR}/kurvomat.manifest @ONLY)
configure_file(app/resources/kurvomat.rc.in ${KURVOMAT_GENERATED_DIR}/kurvomat.rc @ONLY)
set(KURVOMAT_RESOURCES ${KURVOMAT_GENERATED_DIR}/kurvomat.rc)
set_source_files_properties(${KURVOMAT_RESOURCES} PROPERTIES OBJECT_DEPENDS
                            "${KURVOMAT_RESOURCE_DIR}/kurvomat.ico")
# One object file of the resources for every program that carries them.
add_library(kurvomat_resources OBJECT ${KURVOMAT_RESOURCES})

add_executable(kurvomat WIN32 ${APP_MAIN_SOURCES})
target_link_libraries(kurvomat PRIVATE kurvomat_core kurvomat_ports_registry
                                       kurvomat_serial_win32 kurvomat_win32 kurvomat_resources)
# A GUI program without a console; its entry point is main(). Stripped: the
# symbols of a static build are most of its size. The link map keeps the
# names of what was linked in, for the check that no test code ships.
target_link_options(kurvomat PRIVATE -mwindows -s -Wl,-Map=${CMAKE_BINARY_DIR}/kurvomat.map)

if(BUILD_TESTING)
  file(GLOB KURVOMAT_CONFORMANCE_SOURCES CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/conformance/*.cpp)
  # With the program's resources, so that the same common controls are used.
  add_executable(conformance_win32 ${KURVOMAT_CONFORMANCE_SOURCES})
  target_link_libraries(conformance_win32 PRIVATE kurvomat_probe_win32 kurvomat_resources
                                                  GTest::gtest GTest::gtest_main)

  # The Windows back end's own tests, beyond the conformance suite.
  add_executable(win32_backend_test tests/wine/win32_backend_test.cpp)
  target_link_libraries(win32_backend_test PRIVATE kurvomat_probe_win32 kurvomat_resources
                                                   GTest::gtest GTest::gtest_main)

  file(GLOB KURVOMAT_WIN_TOOL_CMAKE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*/wintool.cmake)
  foreach(tool_file ${KURVOMAT_WIN_TOOL_CMAKE})
    include(${tool_file})
  endforeach()
endif()

# Installing and packaging.
include(cmake/packaging.cmake)
