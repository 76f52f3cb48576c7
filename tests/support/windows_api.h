#pragma once

// <windows.h> for the tests that ask the system itself on Windows: without its min and max
// macros, which would break std::min and std::max, and without the parts no test uses.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif
