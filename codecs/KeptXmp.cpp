// The XMP and IPTC sides of kept metadata. XMP is read as text, looking for
// the few properties kept under their usual prefixes, not as a full RDF
// graph: what a real parser would add is the rest of the packet, which is
// left out anyway.
#include "codecs/KeptBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace zorvik {

namespace {

// `text` with XML's entities and character references replaced.
std::string Unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // An ampersand that starts no known reference is ordinary text: it is copied as it stands,
        // and the characters after it are handled in their turn.
        const std::size_t end = text[at] == '&' ? text.find(';', at) : std::string_view::npos;
        // The longest references needed, such as "&#x10FFFF;", have their semicolon 9 places after
        // the ampersand; a farther one belongs to other text.
        if (end == std::string_view::npos || end - at > 10) {
            out += text[at];
            continue;
        }
        const std::string_view name = text.substr(at + 1, end - at - 1);
        uint32_t code = 0;
        if (name == "amp")
            code = '&';
        else if (name == "lt")
            code = '<';
        else if (name == "gt")
            code = '>';
        else if (name == "quot")
            code = '"';
        else if (name == "apos")
            code = '\'';
        else if (name.size() > 1 && name[0] == '#')
            code = static_cast<uint32_t>(
                name[1] == 'x' ? std::strtoul(std::string(name.substr(2)).c_str(), nullptr, 16)
                               : std::strtoul(std::string(name.substr(1)).c_str(), nullptr, 10));
        // Zero means that nothing was recognised. Surrogates and values above 10FFFF have no UTF-8
        // form, so their references are left as written too.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) {
            out += text[at];
            continue;
        }
        // UTF-8 by hand, in one to four bytes: "&#169;" is A9, which gives C2 (C0 | A9 >> 6) and
        // A9 (80 | 29).
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | code >> 18);
            out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        // Goes past the semicolon, so the result is not unescaped twice: "&amp;lt;" becomes "&lt;"
        // and not "<".
        at = end;
    }
    return out;
}

// Covers what element text needs; the apostrophe stays as it is, being harmless between tags.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// The content of element `name` (its first), or nothing.
std::string_view Element(std::string_view xml, std::string_view name)
{
    // The result is a view into `xml`, so the packet must outlive it. `name` includes its prefix
    // and is matched letter for letter.
    const std::string open = "<" + std::string(name);
    for (std::size_t at = xml.find(open); at != std::string_view::npos; at = xml.find(open, at + 1)) {
        const std::size_t after = at + open.size();
        if (after >= xml.size() || (xml[after] != '>' && xml[after] != ' ' && xml[after] != '\t' &&
                                    xml[after] != '\n' && xml[after] != '\r'))
            continue;  // a longer name that begins alike
        // A self-closing element has no content, and the search ends with it. The tag's attributes
        // are passed over by looking for its ">".
        const std::size_t start = xml.find('>', after);
        if (start == std::string_view::npos || xml[start - 1] == '/')
            return {};
        // The first closing tag of that name ends the content; nested elements of the same name
        // are not told apart.
        const std::size_t end = xml.find("</" + std::string(name) + ">", start);
        if (end == std::string_view::npos)
            return {};
        return xml.substr(start + 1, end - start - 1);
    }
    return {};
}

// The value of attribute `name="..."` anywhere, or nothing.
std::string_view Attribute(std::string_view xml, std::string_view name)
{
    // The blank in front keeps the name from matching the tail of a longer one. Each blank tried
    // below is also a single character, so `key.size()` is right for every one of them.
    const std::string key = " " + std::string(name) + "=";
    std::size_t at = xml.find(key);
    if (at == std::string_view::npos) {
        // Attributes may also follow a line break or a tab.
        for (const char* blank : {"\n", "\t", "\r"}) {
            at = xml.find(blank + std::string(name) + "=");
            if (at != std::string_view::npos)
                break;
        }
        if (at == std::string_view::npos)
            return {};
    }
    const std::size_t quote = at + key.size();
    if (quote >= xml.size() || (xml[quote] != '"' && xml[quote] != '\''))
        return {};
    const std::size_t end = xml.find(xml[quote], quote + 1);
    // The value ends at the same kind of quote that opened it, so the other kind may stand inside.
    return end == std::string_view::npos ? std::string_view{} : xml.substr(quote + 1, end - quote - 1);
}

// The texts of every rdf:li of a container.
std::vector<std::string> Items(std::string_view container)
{
    std::vector<std::string> items;
    for (std::string_view rest = container;;) {
        const std::string_view item = Element(rest, "rdf:li");
        const std::size_t at = rest.find("<rdf:li");
        if (at == std::string_view::npos)
            break;
        // Unescaped before KeptText, so that characters written as references pass through it as
        // well. Items left empty are dropped.
        if (const std::string text = KeptText(Unescaped(item)); !text.empty())
            items.push_back(text);
        const std::size_t end = rest.find("</rdf:li>", at);
        if (end == std::string_view::npos)
            break;
        // 9 is the length of "</rdf:li>". Each turn cuts off at least that much, so the loop ends.
        rest = rest.substr(end + 9);
    }
    return items;
}

// Two authors "A" and "B" become "A; B", and the joined text goes through KeptText once more.
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : "; ") + item;
    return KeptText(text);
}

// An ISO 8601 date and time as EXIF's, with its offset and fraction when
// given; a date without a time is no date taken.
void TakeIsoDate(std::string_view iso, KeptMetadata& kept)
{
    // The shortest form accepted is "YYYY-MM-DDTHH:MM", 16 characters, so the fixed positions used
    // here all exist. Only the separators are checked; the rest is left to IsExifDate.
    if (iso.size() < 16 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':')
        return;
    // "2024-05-06T07:08:09.25+02:00" gives the date "2024:05:06 07:08:09" and the fraction "25",
    // and leaves "+02:00" as the zone. Without seconds, ":00" is added.
    std::string date = std::string(iso.substr(0, 10)) + ' ' + std::string(iso.substr(11, 5));
    std::size_t at = 16;
    if (iso.size() >= 19 && iso[16] == ':') {
        date += iso.substr(16, 3);
        at = 19;
    } else {
        date += ":00";
    }
    date[4] = date[7] = ':';
    // Nothing in `kept` has been touched yet, so after a refusal the caller can try its next
    // property.
    if (!IsExifDate(date))
        return;
    std::string subSec;
    if (at < iso.size() && iso[at] == '.')
        for (++at; at < iso.size() && iso[at] >= '0' && iso[at] <= '9'; ++at)
            subSec += iso[at];
    // Everything left has to be the zone. If it is neither "Z" nor a valid offset, the date is
    // kept without one.
    const std::string_view zone = iso.substr(at);
    kept.dateTaken = date;
    kept.subSecTime = IsExifSubSec(subSec) ? subSec : "";
    kept.offsetTime = zone == "Z" ? "+00:00" : IsExifOffset(zone) ? std::string(zone) : "";
}

// The value of a simple property written either as an element or as an
// attribute of its description.
std::string_view Property(std::string_view xml, std::string_view name)
{
    // An element that is present but empty counts as missing, and the attribute is tried.
    const std::string_view element = Element(xml, name);
    return element.empty() ? Attribute(xml, name) : element;
}

}  // namespace

KeptMetadata ParseKeptXmp(std::string_view packet)
{
    KeptMetadata kept;
    const std::vector<std::string> rights = Items(Element(packet, "dc:rights"));
    if (!rights.empty())
        kept.copyright = rights.front();  // the x-default comes first, as XMP writes it
    kept.artist = Joined(Items(Element(packet, "dc:creator")));
    kept.rightsInXmp = !kept.copyright.empty() || !kept.artist.empty();
    for (const char* name : {"exif:DateTimeOriginal", "photoshop:DateCreated", "xmp:CreateDate"}) {
        // The unescaped string is a temporary that lives until the call returns, long enough for
        // the view TakeIsoDate takes of it.
        TakeIsoDate(Unescaped(Property(packet, name)), kept);
        if (!kept.dateTaken.empty())
            break;
    }
    return kept;
}

KeptMetadata ParseKeptIptc(std::span<const uint8_t> records)
{
    std::vector<std::string> byLines;
    std::string copyright, date, time;
    // A data set starts with five bytes: the 1C mark, record, number and a two-byte size. Damage
    // ends the loop, but what was read before it is kept.
    for (std::size_t at = 0; at + 5 <= records.size();) {
        if (records[at] != 0x1C)
            break;
        const uint8_t record = records[at + 1], dataset = records[at + 2];
        const std::size_t size = std::size_t(records[at + 3]) << 8 | records[at + 4];
        // An extended length (the high bit) is for data far beyond a
        // notice: the records end there for us.
        if ((size & 0x8000) != 0 || at + 5 + size > records.size())
            break;
        const std::string_view value(reinterpret_cast<const char*>(records.data() + at + 5), size);
        // A repeated notice, date or time replaces the earlier one, while by-lines add up to at
        // most 16.
        if (record == 2 && dataset == 116)
            copyright = KeptText(value);
        else if (record == 2 && dataset == 80 && byLines.size() < 16)
            byLines.push_back(KeptText(value));
        else if (record == 2 && dataset == 55)
            date = value;
        else if (record == 2 && dataset == 60)
            time = value;
        at += 5 + size;
    }
    KeptMetadata kept;
    kept.copyright = copyright;
    // Without this, an empty by-line after "A" would leave "A; " as the author.
    std::erase(byLines, std::string());
    kept.artist = Joined(byLines);
    // 2:55 is CCYYMMDD and 2:60 HHMMSS followed by the offset, ±HHMM.
    if (date.size() == 8 && time.size() >= 6) {
        // "20240506" and "070809+0200" give "2024:05:06 07:08:09".
        const std::string exif = date.substr(0, 4) + ':' + date.substr(4, 2) + ':' + date.substr(6, 2) + ' ' +
                                 time.substr(0, 2) + ':' + time.substr(2, 2) + ':' + time.substr(4, 2);
        if (IsExifDate(exif)) {
            kept.dateTaken = exif;
            // Eleven characters mean that an offset follows the time: "+02" and "00" of the
            // example become "+02:00". With any other length of at least six, the date is kept
            // without an offset.
            if (time.size() == 11) {
                const std::string offset = time.substr(6, 3) + ':' + time.substr(9, 2);
                kept.offsetTime = IsExifOffset(offset) ? offset : "";
            }
        }
    }
    return kept;
}

// Writes rights and author only; the date is not put into XMP. Without either of them there is no
// packet at all, which MetadataBlocksFor relies on.
std::string MinimalXmp(const KeptMetadata& kept)
{
    if (kept.copyright.empty() && kept.artist.empty())
        return {};
    // The three bytes in `begin` are the UTF-8 byte order mark, which tells a reader the packet's
    // encoding.
    std::string xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n";
    if (!kept.copyright.empty())
        xmp += "   <dc:rights><rdf:Alt><rdf:li xml:lang=\"x-default\">" + Escaped(kept.copyright) +
               "</rdf:li></rdf:Alt></dc:rights>\n";
    // Several authors stay in one item, joined as they are in `artist`; ParseKeptXmp reads them
    // back as that same single text.
    if (!kept.artist.empty())
        xmp +=
            "   <dc:creator><rdf:Seq><rdf:li>" + Escaped(kept.artist) + "</rdf:li></rdf:Seq></dc:creator>\n";
    xmp +=
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"r\"?>";
    return xmp;
}

}  // namespace zorvik
