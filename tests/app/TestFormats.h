// A format as the window's panel makes it, for the per-file job's tests.
#pragma once

#include "formats/OutputFormat.h"
#include "formats/ZorvikFrame.h"

namespace zorvik::test {

// Ticked, no corners, no caption, the quality left empty, `width` typed in.
inline OutputFormat PanelFormat(const char* name, const char* width)
{
    TZKFormatFrame frame(name);
    frame.SetTitleChecked(true);
    frame.SetCornersChecked(false);
    frame.SetCopyrightText("");
    frame.SetWidthText(width);
    return frame.Format();
}

}  // namespace zorvik::test
