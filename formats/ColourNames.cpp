#include "formats/ColourNames.h"

#include <QColor>
#include <QString>

namespace zorvik {

std::optional<TColor> CssColourName(std::string_view name)
{
    const QColor colour(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    if (!colour.isValid() || colour.alpha() != 255)  // "transparent" is no colour to fill with
        return std::nullopt;
    return static_cast<TColor>(colour.blue() << 16 | colour.green() << 8 | colour.red());
}

}  // namespace zorvik
