// Opens libzorvik_gui.so (cli/GuiModule.h) beside the program, where the
// build puts it, or in the program's library folder, where it is installed.
#include "cli/GuiModule.h"
#include "platform/Errors.h"
#include "platform/SharedLibrary.h"

#include <unistd.h>

#include <climits>
#include <mutex>

namespace zorvik {

namespace {

constexpr const char* ModuleFile = "libzorvik_gui.so";

std::string ModulePath()
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return ModuleFile;  // the loader's own search, then
    const std::string program(self, static_cast<std::size_t>(length));
    const std::string folder = program.substr(0, program.rfind('/') + 1);
    std::string beside = folder + ModuleFile;
    if (::access(beside.c_str(), F_OK) == 0)
        return beside;
    return folder + ZORVIK_GUI_MODULE_FROM_PROGRAM "/" + ModuleFile;
}

}  // namespace

const GuiParts& Gui(const char* purpose)
{
    static std::once_flag once;
    static const GuiParts* parts = nullptr;
    // An exception leaves the flag unset: the next caller tries again.
    std::call_once(once, [purpose] {
        const std::string path = ModulePath();
        static const SharedLibrary module(path.c_str(), purpose);
        const GuiParts* table = module.Function<const GuiParts* (*)()>("zorvik_gui_parts")();
        if (table == nullptr || table->size != sizeof(GuiParts))
            throw Exception(std::string(purpose) + " needs " + path +
                            " of this build of the program, not another");
        parts = table;
    });
    return *parts;
}

}  // namespace zorvik
