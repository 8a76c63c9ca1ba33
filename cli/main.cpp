// zorvik-batch: the window's job on files and folders, from the command line.
#include "cli/BatchMain.h"
#include "formats/FontFaces.h"
#include "formats/FormatRendering.h"
#include "imaging/ZorvikProcs.h"
#include "jpeg/MyJpeg.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

// Qt's own log lines would mix into our output; only a fatal one is worth
// showing, just before Qt aborts.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "zorvik-batch: %s\n", qPrintable(message));
}

// Every file allocates buffers of tens of megabytes (libjpeg's coefficients
// of a progressive photo, the source bitmap). By default glibc maps each one
// afresh and unmaps it on release, so every file pays page faults and kernel
// zeroing again: about a fifth of the run's CPU time on large photos. Kept in
// the heap, they are reused from file to file.
//
// Even reused, the first touch of each page costs a fault; on a large
// progressive photo the faults and the zeroing of fresh pages were a quarter
// of its decode. So the heap is grown once, untouched, over a range marked
// for huge pages (one fault per 2 MiB where the kernel allows them, nothing
// where it does not), and every thread allocates from that one heap: a
// thread's own arena would map its large buffers outside it.
void PrepareHeap()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
    constexpr std::size_t kReserve = 256u * 1024 * 1024;
    constexpr std::uintptr_t kHuge = 2u * 1024 * 1024;
    if (void* block = std::malloc(kReserve)) {
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
        const std::uintptr_t last = (start + kReserve) & ~(kHuge - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
        std::free(block);
    }
#endif
}

}  // namespace

int main(int argc, char* argv[])
{
    PrepareHeap();
    // One photo after another: a JPEG is decoded from its file rather than
    // from a whole copy in memory, which libjpeg's coefficients of a
    // progressive photo would otherwise join at the peak.
    zorvik::TJpegImage::SetSourcesStayInFiles(true);
    const std::vector<std::string> args(argv + 1, argv + argc);

    // Captions need fonts, and fonts need the application object; without a
    // display it runs on the offscreen platform. It is made only for a run
    // that draws captions: it costs some megabytes and some start-up time,
    // and nothing else of the job uses it.
    // A display named but out of reach (a stale DISPLAY in a script or over
    // ssh) falls back to the offscreen platform instead of stopping Qt.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        if (std::getenv("WAYLAND_DISPLAY") != nullptr)
            ::setenv("QT_QPA_PLATFORM", "wayland;xcb;offscreen", 1);
        else if (std::getenv("DISPLAY") != nullptr)
            ::setenv("QT_QPA_PLATFORM", "xcb;offscreen", 1);
        else
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    qInstallMessageHandler(QuietMessages);

    // Qt takes some arguments (-platform, -display ...) for itself: it sees
    // only the program's name, and ours are parsed by us.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    int status = zorvik::ExitFailure;
    {
        std::unique_ptr<QGuiApplication> app;
        // With a display, captions take its pixels per inch, as the window's do.
        const auto makeApplication = [&] {
            app = std::make_unique<QGuiApplication>(qtArgc, qtArgv);
            zorvik::SetCaptionPixelsPerInch(zorvik::DisplayPixelsPerInch());
        };
        status = zorvik::RunBatch(args, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0, makeApplication);
    }
    zorvik::FreeWeightTables();
    return status;
}
