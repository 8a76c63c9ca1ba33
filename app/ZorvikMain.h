// The per-file steps of the program, gathered for their callers: loading a
// source (SourceLoading), the names of the files written for it (FileNames)
// and errors that name their file (FileErrors).
#pragma once

#include "app/FileErrors.h"
#include "app/FileNames.h"
#include "app/SourceLoading.h"
