// A shared library opened when a program first needs it rather than when the
// program starts: most runs read only JPEGs, and every library linked at start
// costs each run its loading and its initialisers (some calibrate timers or
// fill tables), however small the job.
#pragma once

#include <string>

namespace zorvik {

class SharedLibrary {
public:
    // Opens `soname` (the name the library was built against); `purpose` says
    // in the error what it is needed for ("reading HEIF pictures"). Raises
    // Exception when it cannot be opened.
    SharedLibrary(const char* soname, const char* purpose);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    // The library stays loaded for the process: pointers taken from it live
    // in tables that outlast any one caller.
    ~SharedLibrary() = default;

    // The function `name` as a pointer of type F; raises Exception when the
    // library has no such symbol (a version older than the one built for).
    template <typename F>
    F Function(const char* name) const
    {
        return reinterpret_cast<F>(Symbol(name));
    }

private:
    void* Symbol(const char* name) const;

    void* handle_;
    std::string soname_;
    std::string purpose_;
};

}  // namespace zorvik
