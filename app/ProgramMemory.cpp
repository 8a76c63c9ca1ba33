#include "app/ProgramMemory.h"

#include "app/SourceMemory.h"
#include "platform/KeptHeap.h"
#include "platform/MemoryLimit.h"

#include <QThreadPool>

#include <cstddef>

namespace zorvik {

// The heap's huge-page reserve is what the job may hold at once (the memory
// gate's bound, half of what the process may use), so that the files in
// flight on every core stay inside it; KeepHeap caps it at 1 GiB. Untouched,
// it costs address space, not memory, and the other half is left for what is
// mapped outside the heap (libraries opened later, threads' stacks).
// Under a limit on the address space (ulimit -v) the reserve would hold its
// share of it for the life of the process, which threads' stacks and the
// libraries opened later then cannot have: no reserve there. And Qt's
// painter and image conversions hand large pictures to its pool's threads
// and wait for them: a thread whose stack cannot be mapped would leave them
// waiting for ever, so there they work on the calling thread.
void PrepareProgramMemory()
{
    const std::size_t left = AddressSpaceLeft();
    KeepHeap(left == 0 ? DefaultMemoryBudget() : 0);
    if (left != 0)
        QThreadPool::globalInstance()->setMaxThreadCount(1);
}

}  // namespace zorvik
