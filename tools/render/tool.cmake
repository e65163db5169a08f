# kurvomat-render: a recording played through the viewer's program on the
# in-memory back end, without a screen, its last picture written as a PNG
# file. A tool of the native build like the board, it links the program's
# core with the termios port (whose plain files play as recordings) and no
# window library. Its steps are a library the tests link too.
add_library(kurvomat_render STATIC tools/render/render.cpp)
target_link_libraries(kurvomat_render PUBLIC kurvomat_command_line kurvomat_viewer kurvomat_core)
add_executable(kurvomat-render tools/render/main.cpp)
target_link_libraries(kurvomat-render PRIVATE kurvomat_render kurvomat_command_line kurvomat_core
                                              kurvomat_serial_linux kurvomat_memory)
