// The in-memory back end's extra for a program that drives it without a
// screen (kurvomat-render, and the tests): its clock, which only moves when
// told to.
#pragma once

#include <cstdint>

// TickCount returns the clock; Delay advances it by its argument.
void SetMemoryTick(uint32_t tick);
void AdvanceMemoryTick(uint32_t milliseconds);
