/*
 * Chooses the decoder by the kind the caller passes, not by the bytes; loading from a path reads
 * the whole file, then takes the in-memory route with the path as error name.
 */
#include "platform/Metafile.h"

#include "platform/Errors.h"
#include "platform/FileOpen.h"
#include "platform/MetafileEmf.h"
#include "platform/MetafileWmf.h"

namespace zorvik {

Bitmap LoadMetafile(const std::string& fileName, MetafileKind kind)
{
    return LoadMetafileFromData(ReadWholeFile(fileName), kind, fileName);
}

Bitmap LoadMetafileFromData(std::string_view data, MetafileKind kind, const std::string& name)
{
    return kind == MetafileKind::Emf ? metafile::LoadEnhancedMetafile(data, name)
                                     : metafile::LoadWindowsMetafile(data, name);
}

}  // namespace zorvik
