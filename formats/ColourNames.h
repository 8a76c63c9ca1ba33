// The colour names people know from the web (red, navy, darkorange), as Qt
// knows them: the command line takes them for corner colours.
#pragma once

#include "platform/Colors.h"

#include <optional>
#include <string_view>

namespace zorvik {

// The opaque colour named `name` (letters only, any case); none for another
// name or "transparent".
std::optional<TColor> CssColourName(std::string_view name);

}  // namespace zorvik
