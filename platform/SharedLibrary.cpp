/*
 * Wraps dlopen and dlsym so that a missing library or function becomes an Exception naming the
 * purpose, the library and what was missing.
 */
#include "platform/SharedLibrary.h"

#include "platform/Errors.h"

#include <dlfcn.h>

namespace zorvik {

// RTLD_NOW resolves the library's undefined functions here, so an unmet one fails the constructor
// and not a later call.
SharedLibrary::SharedLibrary(const char* soname, const char* purpose)
    : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), soname_(soname), purpose_(purpose)
{
    if (handle_ == nullptr) {
        const char* why = dlerror();
        throw Exception(purpose_ + " needs " + soname_ + ", which could not be loaded" +
                        (why != nullptr ? std::string(": ") + why : std::string()));
    }
}

void* SharedLibrary::Symbol(const char* name) const
{
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr)
        throw Exception(purpose_ + " needs " + name + " from " + soname_ +
                        ", which this version of the library does not have");
    return symbol;
}

}  // namespace zorvik
