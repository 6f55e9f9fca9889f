#pragma once
// One line per frame of input, so a test can compare a whole replay against a table.
#include <string>

#include "engine/input/input.h"

namespace input_test {

// e.g. "t0 Moved 110,220 d10,20 | ptr-held | space-down space-held"; "" when nothing is touched.
std::string Describe(const engine::InputState& state);

}  // namespace input_test
