// The screen cursor: set to the wait cursor while work runs and always back to
// the default one afterwards. The window program installs the handler that
// shows it, so nothing happens without one.
#pragma once

namespace zorvik {

inline constexpr int crDefault = 0;
inline constexpr int crHourGlass = -11;

using CursorHandler = void (*)(int cursor);

// The handler receives every SetScreenCursor call; nullptr removes it.
void InstallCursorHandler(CursorHandler handler);
void SetScreenCursor(int cursor);

}  // namespace zorvik
