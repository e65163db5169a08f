# Fuzz targets (libFuzzer) for a clang build with -DKURVOMAT_FUZZ=ON, as
# scripts/sanitize.sh configures it (every source then carries the fuzzer's
# coverage instrumentation, -fsanitize=fuzzer-no-link): each checks
# properties of the program on fuzzed input. The test command runs each a few
# seconds from its corpus in tests/fuzz/corpus/<target>; scripts/fuzz.sh runs
# them as long as asked.
option(KURVOMAT_FUZZ "Build the fuzz targets (clang only)" OFF)
if(KURVOMAT_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer)")
  endif()
  file(GLOB KURVOMAT_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
  set(KURVOMAT_FUZZ_SECONDS 5 CACHE STRING "Seconds each fuzz target runs in the tests")
  foreach(source ${KURVOMAT_FUZZ_SOURCES})
    get_filename_component(name ${source} NAME_WE)
    add_executable(${name} ${source})
    # The whole program over the headless back end and the fakes.
    set(libraries kurvomat_core kurvomat_fakes)
    if(name STREQUAL "settings_fuzz")
      # The Linux viewer's remembered settings first, its port names last.
      set(libraries kurvomat_command_line ${libraries} kurvomat_serial_linux)
    endif()
    target_link_libraries(${name} PRIVATE ${libraries})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_test(NAME ${name}
             COMMAND ${CMAKE_CURRENT_LIST_DIR}/run.sh $<TARGET_FILE:${name}> ${KURVOMAT_FUZZ_SECONDS}
                     ${CMAKE_CURRENT_LIST_DIR}/corpus/${name} ${CMAKE_BINARY_DIR}/fuzz/${name} --fresh)
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
  endforeach()
endif()
