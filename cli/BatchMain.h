// zorvik-batch from its arguments to its exit status.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zorvik {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;        // some file or PATH failed
inline constexpr int ExitUsage = 2;          // bad command line, settings or no format on
inline constexpr int ExitInterrupted = 130;  // stopped by Ctrl+C, as a shell reports SIGINT

// Runs the program on the arguments after its name. Usage and version go to
// `out`; failures, the progress line (when `terminal`) and the summary go to
// `err`. Captions need a QGuiApplication for their fonts: when a format that
// is on draws one, `needFonts` (when given) is called once before the first
// file, to make it; without captions nothing needs it. `--files-from -`
// reads `in` (standard input when none is given). While files are walked
// and processed, a SIGINT (Ctrl+C) starts no further file: the files under
// way finish, "Stopped: D of N files" and the summary are printed, and the
// result is ExitInterrupted; a second SIGINT has its default action.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal,
             const std::function<void()>& needFonts = {}, std::istream* in = nullptr);

}  // namespace zorvik
