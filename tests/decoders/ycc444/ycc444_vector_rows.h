// The lines of the Y'CbCr 4:4:4[:4] routine tables for the vector-rows test. Each plain path
// the test holds a routine to is a whole routine instantiated again, so the 8-bit lines are
// compiled in parts, one source each (ycc444_vector_rows_lines.cpp), the 10-bit ones apart
// (ycbcr10bv444_vector_rows_lines.cpp), and every file adds its own to this list at start-up.
#pragma once

#include <span>
#include <vector>

#include "twin_check.h"

namespace nacre::test {

std::vector<VectorRowsLine>& Ycc444VectorRowsLines();

// Adds a file's lines to the list; true, to be held in a namespace-scope constant.
bool AddYcc444VectorRowsLines(std::span<const VectorRowsLine> lines);

}  // namespace nacre::test
