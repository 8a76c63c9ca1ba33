#include "platform/Metafile.h"

#include "platform/Errors.h"
#include "platform/MetafileEmf.h"
#include "platform/MetafileWmf.h"

#include <fstream>
#include <iterator>

namespace zorvik {

Bitmap LoadMetafile(const std::string& fileName, MetafileKind kind)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInOutError(fileName + ": the file cannot be opened");
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw EInOutError(fileName + ": the file cannot be read");
    return LoadMetafileFromData(data, kind, fileName);
}

Bitmap LoadMetafileFromData(std::string_view data, MetafileKind kind, const std::string& name)
{
    return kind == MetafileKind::Emf ? metafile::LoadEnhancedMetafile(data, name)
                                     : metafile::LoadWindowsMetafile(data, name);
}

}  // namespace zorvik
