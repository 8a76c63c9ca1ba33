// How the programs (the window and zorvik-batch) use memory for a run of
// photos, set up once at start by their main functions.
#pragma once

namespace zorvik {

// Keeps the large per-file buffers in one heap that is reused from file to
// file, over huge pages where the kernel gives them, sized by the job's
// memory budget. Call it first thing in main, before any thread starts; it
// changes no output.
void PrepareProgramMemory();

}  // namespace zorvik
