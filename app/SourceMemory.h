// How much memory the files of a job may hold at once: the budget, and what
// one file will take, known before it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorvik {

// Half the memory the process may use (ProcessMemoryLimit: the machine's, its
// control groups', what is left of its address space), at least 64 MiB.
std::size_t DefaultMemoryBudget();

// The bytes that loading `file` for a largest long side of `requestedSize`
// will hold: its decoded picture (a JPEG at the scale it will be decoded at)
// and one copy of it, with what its reader holds besides (SourceDecodeCost;
// for a progressive JPEG its whole coefficients at full size), from its header; a guess from the file's own
// size when the header says nothing (a Windows metafile, a damaged file).
std::size_t EstimatedSourceBytes(const std::string& file, int32_t requestedSize);

}  // namespace zorvik
