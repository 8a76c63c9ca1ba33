/*
 * Opens the vendor codec with dlopen and keeps its entry points in process-wide variables, where a
 * non-null ijlInit marks a complete binding. LoadIjl and UnloadIjl drop what was bound before;
 * IjlUsable runs the default search unless one of them was called earlier. The pointers have no
 * lock of their own, so a binding must not change while the codec is in use.
 */
#include "codecs/IJL.h"

#include "platform/Bitmap.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace zorvik {

void* IjlModule = nullptr;
IjlInitFn ijlInit = nullptr;
IjlFreeFn ijlFree = nullptr;
IjlReadFn ijlRead = nullptr;
IjlWriteFn ijlWrite = nullptr;
IjlGetLibVersionFn ijlGetLibVersion = nullptr;
IjlErrorStrFn ijlErrorStr = nullptr;

namespace {

// Set once a binding was made or dropped on purpose, so that the first use
// does not replace it with the default search.
std::atomic<bool> bindingChosen{false};
std::once_flag defaultBinding;

template <typename Fn>
void Lookup(const char* name, Fn& entry)
{
    entry = reinterpret_cast<Fn>(dlsym(IjlModule, name));
}

// The pointers are cleared before the module closes, so that none is left leading into unmapped
// code.
void Unbind()
{
    ijlInit = nullptr;
    ijlFree = nullptr;
    ijlRead = nullptr;
    ijlWrite = nullptr;
    ijlGetLibVersion = nullptr;
    ijlErrorStr = nullptr;
    if (IjlModule) {
        dlclose(IjlModule);
        IjlModule = nullptr;
    }
}

}  // namespace

const std::vector<std::string>& DefaultIjlNames()
{
    static const std::vector<std::string> names{"IJL15.DLL", "IJL.DLL"};
    return names;
}

void LoadIjl(const std::vector<std::string>& candidates)
{
    bindingChosen = true;
    Unbind();
    for (const auto& name : candidates) {
        IjlModule = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (IjlModule)
            break;
    }
    if (!IjlModule)
        return;
    Lookup("ijlInit", ijlInit);
    Lookup("ijlFree", ijlFree);
    Lookup("ijlRead", ijlRead);
    Lookup("ijlWrite", ijlWrite);
    Lookup("ijlGetLibVersion", ijlGetLibVersion);
    Lookup("ijlErrorStr", ijlErrorStr);
    // ijlInit needs no test of its own: when dlsym did not find it, it is already null.
    if (!ijlFree || !ijlRead || !ijlWrite || !ijlGetLibVersion || !ijlErrorStr)
        ijlInit = nullptr;
}

void UnloadIjl()
{
    bindingChosen = true;
    Unbind();
}

bool IjlUsable()
{
    std::call_once(defaultBinding, [] {
        if (!bindingChosen)
            LoadIjl();
    });
    return ijlInit != nullptr;
}

int32_t RowBytes(int32_t width, int32_t channels) { return PaddedRowBytes(width * channels); }

// A row of 5 pixels with 3 channels has 15 bytes, is padded to 16 and so gives 1.
int32_t RowPadding(int32_t width, int32_t channels) { return RowBytes(width, channels) - width * channels; }

}  // namespace zorvik
