// The settings file on arbitrary bytes: read, then every format panel loads
// its section. At most an EConvertError (a colour that is not a colour) may
// come out, and zorvik-batch's reading of the section (ReadFormat) must give
// what the panel holds. The text written back must read back as itself.
#include "formats/OutputFormat.h"
#include "formats/ZorvikFrame.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace zorvik;
    const std::string path = fuzz::ScratchPath("Zorvik.ini");
    fuzz::WriteScratch(path, data, size);
    const TMemIniFile settings(path);
    for (const std::string_view name : FormatNames) {
        TZKFormatFrame frame{std::string(name)};
        try {
            LoadFormatSettings(frame, settings);
            fuzz::Require(ReadFormat(settings, name) == frame.Format(), "the codec and the panel differ",
                          std::string(name));
        } catch (const EConvertError&) {
            // A Color value that is not a colour.
        }
        // The renderer relies on these bounds: it works at twice the long side.
        fuzz::Require(frame.LongSide() <= MaxLongSide && frame.ShortSide() >= 0 &&
                          frame.ShortSide() <= (3 * MaxLongSide) / 4,
                      "sides out of range",
                      std::to_string(frame.LongSide()) + " " + std::to_string(frame.ShortSide()));
    }

    const std::string text = settings.Text();
    fuzz::WriteScratch(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const TMemIniFile again(path);
    fuzz::Require(again.Text() == text, "written settings do not read back as written");
    return 0;
}
