/*
 * Both functions take no exception argument: a bare `throw;` raises the one being handled again
 * and the catch clauses sort it by class, so they may only be called from inside a handler;
 * elsewhere the program would terminate.
 */
#include "app/FileErrors.h"

#include "codecs/JpegCodec.h"
#include "platform/Errors.h"

#include <cstdio>  // before jpeglib.h, which uses FILE
#include <jerror.h>
#include <jpeglib.h>

#include <new>
#include <string_view>

namespace zorvik {

[[noreturn]] void RethrowNamingFile(const std::string& fileName)
{
    const std::string prefix = fileName + ": ";
    try {
        throw;
    } catch (const EJPEG& e) {
        // A message "a.jpg: bad data" passes through unchanged for a.jpg, so nested handlers don't
        // name it twice.
        if (std::string_view(e.what()).starts_with(prefix))
            throw;
        std::string message = prefix + e.what();
        if (!e.LibraryMessage().empty())
            message += " (" + e.LibraryMessage() + ")";
        throw EJPEG::Own(e.Code(), message);
    } catch (const EOutOfMemory& e) {
        if (std::string_view(e.what()).starts_with(prefix))
            throw;
        throw EOutOfMemory(prefix + e.what());
    } catch (const EInvalidGraphic& e) {
        if (std::string_view(e.what()).starts_with(prefix))
            throw;
        throw EInvalidGraphic(prefix + e.what());
    } catch (const EWriteError& e) {
        // Here the name counts wherever it stands in the message, not only in front.
        if (std::string_view(e.what()).find(fileName) != std::string_view::npos)
            throw;
        throw EWriteError(prefix + e.what());
    } catch (const EInOutError& e) {
        if (std::string_view(e.what()).find(fileName) != std::string_view::npos)
            throw;
        throw EInOutError(prefix + e.what());
    } catch (const Exception& e) {
        // A class derived from Exception without a handler above leaves here as a plain Exception.
        throw Exception(prefix + e.what());
    }
}

bool CaughtMemoryShortage()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const EOutOfMemory&) {
        return true;
    } catch (const EJPEG& e) {
        // Other codes share this class, so the code decides.
        return e.Code() == JERR_OUT_OF_MEMORY;
    } catch (...) {
        return false;
    }
}

}  // namespace zorvik
