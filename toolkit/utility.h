#pragma once
// The toolkit's utility library: every member of Utility, by concern. No game code calls it.
//
// Broken preconditions (an empty list, a bad number, bad weights, range bounds outside the
// list, an unknown shader, malformed XML, a missing download callback) throw:
// std::invalid_argument, std::out_of_range or std::overflow_error, with a message naming what was
// wrong.
#include "toolkit/utility_device.h"
#include "toolkit/utility_network.h"
#include "toolkit/utility_numbers.h"
#include "toolkit/utility_prefs.h"
#include "toolkit/utility_random.h"
#include "toolkit/utility_scene.h"
#include "toolkit/utility_text.h"
#include "toolkit/utility_xml.h"
