set(TOOLKIT_SHARED_SOURCES app/toolkit/picture.cpp app/toolkit/text.cpp)
set(APP_CORE_SOURCES app/app.cpp app/window.cpp)
set(APP_MAIN_SOURCES app/main.cpp)
set(TOOLKIT_WIN32_SOURCES app/toolkit/win32.cpp)
set(TOOLKIT_FLTK_SOURCES app/toolkit/fltk.cpp)
# Test programs only: the in-memory back end, and for each back end the probe
# with the code that looks into it.
set(TOOLKIT_HEADLESS_SOURCES tests/support/toolkit/headless.cpp
                             tests/support/toolkit/picture_inspect.cpp)
set(TOOLKIT_HEADLESS_PROBE_SOURCES tests/support/toolkit/probe_headless.cpp)
set(TOOLKIT_WIN32_PROBE_SOURCES tests/support/toolkit/probe_win32.cpp
                                tests/support/toolkit/win32_inspect.cpp
                                tests/support/toolkit/picture_inspect.cpp)
set(TOOLKIT_FLTK_PROBE_SOURCES tests/support/toolkit/probe_fltk.cpp
                               tests/support/toolkit/fltk_inspect.cpp
                               tests/support/toolkit/picture_inspect.cpp)
