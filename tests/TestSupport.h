// Helpers shared by the test programs.
#pragma once

#include "platform/Bitmap.h"

#include <QTemporaryDir>
#include <string>

namespace zorvik::test {

// Path of a file below the shared corpus of real pictures.
std::string Corpus(const std::string& relative);
// Path of a file below tests/data.
std::string TestData(const std::string& relative);

// A 24-bit bitmap whose pixels follow a smooth, non-symmetric pattern.
Bitmap Gradient(int width, int height);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    std::string Path(const std::string& name = {}) const;

private:
    QTemporaryDir dir_;
};

}  // namespace zorvik::test
