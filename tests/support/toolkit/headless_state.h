// Inner records of the in-memory back end (app/toolkit/memory_internal.h),
// seen by the test support under its own name: headless.cpp and the probe
// (probe_headless.cpp) reach them as headless::state, headless::Find and
// headless::Post.
#pragma once

#include "app/toolkit/memory_internal.h"

#include <string>

namespace headless {

using namespace memory_backend;

// Adds an entry to the canvas trace while it is enabled (headless.h).
void Trace(const std::string& entry);

} // namespace headless
