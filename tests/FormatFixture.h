// An enabled format of a size and shape, for the tests that build their
// formats in code; each test sets what else it is about.
#pragma once

#include "formats/Framing.h"
#include "formats/OutputFormat.h"

#include <cstdint>
#include <string>
#include <utility>

namespace zorvik::test {

inline OutputFormat EnabledFormat(std::string name, int32_t longSide, Shape shape = Shape::Ratio4x3)
{
    OutputFormat format;
    format.name = std::move(name);
    format.enabled = true;
    format.longSide = longSide;
    format.shortSide = ShapeShortSide(shape, longSide);
    format.shape = shape;
    return format;
}

}  // namespace zorvik::test
