#include "app/ProgramMemory.h"

#include "app/SourceMemory.h"
#include "platform/KeptHeap.h"

namespace zorvik {

// The heap's huge-page reserve is what the job may hold at once (the memory
// gate's bound, half of what the process may use), so that the files in
// flight on every core stay inside it; KeepHeap caps it at 1 GiB. Untouched,
// it costs address space, not memory, and the other half is left for what is
// mapped outside the heap (libraries opened later, threads' stacks).
void PrepareProgramMemory() { KeepHeap(DefaultMemoryBudget()); }

}  // namespace zorvik
