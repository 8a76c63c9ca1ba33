/*
 * Holds the one cursor handler in an atomic, so installing and signalling may happen on different
 * threads.
 */
#include "platform/Cursor.h"

#include <atomic>

namespace zorvik {

namespace {
std::atomic<CursorHandler> installed{nullptr};
}

void InstallCursorHandler(CursorHandler handler) { installed.store(handler); }

void SetScreenCursor(int cursor)
{
    // Loaded once, so the pointer tested is the pointer called even if the handler is replaced
    // meanwhile.
    if (CursorHandler handler = installed.load())
        handler(cursor);
}

}  // namespace zorvik
