#include "codecs/Metafile.h"

#include "codecs/MetafileEmf.h"
#include "codecs/MetafileWmf.h"
#include "platform/Errors.h"
#include "platform/FileOpen.h"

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
