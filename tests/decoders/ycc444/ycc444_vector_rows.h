// The lines of the 8-bit Y'CbCr 4:4:4[:4] routine tables for the vector-rows test. Each plain
// path the test holds a routine to is a whole routine instantiated again, so the lines are
// compiled in parts, one source each (ycc444_vector_rows_lines.cpp), and every part adds its
// own to this list at start-up.
#pragma once

#include <vector>

#include "twin_check.h"

namespace nacre::test {

std::vector<VectorRowsLine>& Ycc444VectorRowsLines();

}  // namespace nacre::test
