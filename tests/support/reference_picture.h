// Comparing a rendered screen with a reference picture kept in the tests.
// BATU_UPDATE_REFERENCES=1 writes the references anew instead.
#pragma once

#include <string>

#include "platform/image.h"

namespace batu::testing {

// Mean absolute difference of the colour channels, 0..1.
double picture_difference(const platform::Image& a, const platform::Image& b);

// Empty when the picture matches `tests/<name>` within `tolerance`; otherwise
// what went wrong (the actual picture is saved beside the temporary folder).
std::string compare_with_reference(const platform::Image& actual, const std::string& name, double tolerance = 0.01);

}  // namespace batu::testing
