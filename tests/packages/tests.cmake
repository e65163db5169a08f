# The .deb (and, given the cross build, the .zip) as a distribution takes
# them.
add_test(NAME packages COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_packages.sh ${CMAKE_BINARY_DIR}
                               ${KURVOMAT_WIN_BUILD_DIR})
# It looks at the packages' files only (cmake/linux.cmake: the label "files").
set_tests_properties(packages PROPERTIES LABELS files)
