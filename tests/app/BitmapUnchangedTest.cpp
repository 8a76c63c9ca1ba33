// Every bitmap and icon of the corpus that Qt's readers took before our own
// bitmap reader existed must give exactly the pixels it gave then: outputs of
// those files are promised byte for byte. The two that Qt drew wrongly are the
// only exceptions, named below. The list of checksums was made with
// that older code (see tests/data/bmp-reference/README.md); set
// ZORVIK_WRITE_PICTURE_CHECKSUMS to a path to write the list anew.
#include "TestSupport.h"
#include "codecs/Picture.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QStringList>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace zorvik;

namespace {

const char* const ListFile = "bmp-reference/qt-read-checksums.tsv";

// Files Qt took but drew wrongly, now read by our own reader; BitmapSuite
// compares their pixels with reference pictures.
const std::set<std::string> Redrawn = {
    // An OS/2 1.x palette of 252 entries: Qt reads 256, and starts every row
    // 12 pixels late.
    "Pillow/Tests/images/bmp/q/pal8os2sp.bmp",
    // Bit fields of 11, 11 and 10 bits: Qt draws channels wider than 8 bits black.
    "Pillow/Tests/images/bmp/q/rgb32-111110.bmp",
};

// "WIDTHxHEIGHT SHA-256 of the rows, top to bottom, blue-green-red", or
// "refused" when the loader raised an error.
std::string Fingerprint(const std::string& path, PictureKind kind)
{
    try {
        const Bitmap bitmap = LoadPictureOverWhite(path, kind);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int y = 0; y < bitmap.Height(); ++y)
            hash.addData(
                QByteArrayView(reinterpret_cast<const char*>(bitmap.ScanLine(y)), 3 * bitmap.Width()));
        return std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) + " " +
               hash.result().toHex().toStdString();
    } catch (const Exception&) {
        return "refused";
    }
}

// Every .bmp and .ico below the corpus, by path relative to it, in order.
std::map<std::string, std::string> FingerprintCorpus()
{
    const QDir corpus(QString::fromStdString(test::Corpus("")));
    QDirIterator it(corpus.path(), {"*.bmp", "*.ico", "*.BMP", "*.ICO"}, QDir::Files,
                    QDirIterator::Subdirectories);
    std::map<std::string, std::string> prints;
    while (it.hasNext()) {
        const QString path = it.next();
        const PictureKind kind =
            path.endsWith(".ico", Qt::CaseInsensitive) ? PictureKind::Ico : PictureKind::Bmp;
        prints[corpus.relativeFilePath(path).toStdString()] = Fingerprint(path.toStdString(), kind);
    }
    return prints;
}

}  // namespace

TEST(BitmapUnchanged, FilesQtReadGiveTheSamePixelsAsBefore)
{
    const std::map<std::string, std::string> now = FingerprintCorpus();
    if (const char* out = std::getenv("ZORVIK_WRITE_PICTURE_CHECKSUMS")) {
        std::ofstream list(out);
        for (const auto& [path, print] : now)
            list << path << '\t' << print << '\n';
        GTEST_SKIP() << "wrote the list to " << out << " instead of checking it";
    }

    std::istringstream list(test::ReadFile(test::TestData(ListFile)));
    std::string line;
    int same = 0;
    while (std::getline(list, line)) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string path = line.substr(0, tab), before = line.substr(tab + 1);
        const auto found = now.find(path);
        ASSERT_NE(found, now.end()) << path << " is no longer in the corpus";
        // A file refused before may now be read; one read before must not change.
        if (Redrawn.count(path) != 0) {
            EXPECT_NE(found->second, before) << path << " is still drawn as Qt drew it";
        } else if (before != "refused") {
            EXPECT_EQ(found->second, before) << path;
            ++same;
        }
    }
    EXPECT_GT(same, 40);
}
