// The Windows device a port name stands for.
#pragma once

#include "app/toolkit/toolkit.h"

// The device OpenPort opens for a port name: "\\.\" followed by the first 59
// characters of the name.
Text DevicePath(const Text& name);
