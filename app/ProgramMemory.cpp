#include "app/ProgramMemory.h"

#include "app/SourceMemory.h"
#include "platform/KeptHeap.h"
#include "platform/MemoryLimit.h"

#include <algorithm>
#include <cstddef>

namespace zorvik {

// The heap's huge-page reserve is what the job may hold at once (the memory
// gate's bound, half of what the process may use), so that the files in
// flight on every core stay inside it; KeepHeap caps it at 1 GiB. Untouched,
// it costs address space, not memory, and the other half is left for what is
// mapped outside the heap (libraries opened later, threads' stacks).
// Under a limit on the address space (ulimit -v) the reserve would hold its
// share of it for the life of the process, which threads' stacks and the
// libraries opened later then cannot have: no reserve there.
void PrepareProgramMemory()
{
    const std::size_t left = AddressSpaceLeft();
    const std::size_t budget = DefaultMemoryBudget();
    KeepHeap(left == 0 ? budget : 0);
}

}  // namespace zorvik
