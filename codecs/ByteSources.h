// Bytes read front to back, from memory or from a file, for the walks over a
// file's segments and chunks: Byte gives EOF at the end, and Skip and Read
// say false when fewer bytes are left than asked, which ends a walk. What a
// file source skips is never read.
#pragma once

#include "platform/FileOpen.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace zorvik {

class SpanSource {
public:
    explicit SpanSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    int Byte() { return at_ < bytes_.size() ? bytes_[at_++] : EOF; }
    bool Skip(uint64_t n)
    {
        if (n > bytes_.size() - at_)
            return false;
        at_ += static_cast<std::size_t>(n);
        return true;
    }
    bool Read(uint64_t n, std::vector<uint8_t>& into)
    {
        if (n > bytes_.size() - at_)
            return false;
        const auto taken = bytes_.subspan(at_, static_cast<std::size_t>(n));
        into.assign(taken.begin(), taken.end());
        at_ += taken.size();
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
};

class FileSource {
public:
    explicit FileSource(const std::string& fileName) : file_(TryOpenFileForReading(fileName), &CloseFile) {}
    int Byte() { return file_ ? std::fgetc(file_.get()) : EOF; }
    bool Skip(uint64_t n) { return file_ && std::fseek(file_.get(), static_cast<long>(n), SEEK_CUR) == 0; }
    bool Read(uint64_t n, std::vector<uint8_t>& into)
    {
        into.resize(static_cast<std::size_t>(n));
        return file_ && std::fread(into.data(), 1, into.size(), file_.get()) == into.size();
    }

private:
    static int CloseFile(FILE* file) { return file ? std::fclose(file) : 0; }
    std::unique_ptr<FILE, int (*)(FILE*)> file_;
};

}  // namespace zorvik
