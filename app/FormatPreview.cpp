#include "app/FormatPreview.h"

#include "app/CopyPlace.h"
#include "app/FileNames.h"
#include "app/Pipeline.h"
#include "app/SourceLoading.h"
#include "formats/FormatRendering.h"
#include "formats/FormatSettings.h"

#include <QTemporaryDir>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>

namespace zorvik {

namespace {

// A format that keeps the whole picture at `longSide`: for loading a picture
// whole, and for drawing it small.
OutputFormat WholePicture(int32_t longSide)
{
    OutputFormat whole;
    whole.name = "P";
    whole.enabled = true;
    whole.longSide = longSide;
    whole.shortSide = longSide;
    whole.shape = Shape::Picture;
    return whole;
}

Bitmap LoadWhole(const std::string& fileName, int32_t longSide)
{
    const SourcePlan plan({WholePicture(longSide)});
    const std::unique_ptr<const Bitmap> loaded = LoadSource(fileName, plan);
    return loaded ? *loaded : Bitmap();
}

int32_t Scaled(int32_t value, int32_t to, int32_t from)
{
    return from > 0 ? static_cast<int32_t>(int64_t{value} * to / from) : 0;
}

// The format's window of the job's source, in the picture shown small: the
// job's own window when its loader kept the whole picture; else the 4:3
// window at the top left that it kept.
CutRect ShownWindow(const OutputFormat& format, const SourcePlan& plan, const Bitmap& source,
                    const Bitmap& shown)
{
    if (!plan.Whole()) {
        const auto [w, h] = ShapeCutSize(Shape::Ratio4x3, shown.Width(), shown.Height());
        return {0, 0, w, h};
    }
    const CutRect window = plan.FormatWindow(format, source);
    const auto x = [&](int32_t v) { return Scaled(v, shown.Width(), source.Width()); };
    const auto y = [&](int32_t v) { return Scaled(v, shown.Height(), source.Height()); };
    return {x(window.x), y(window.y), x(window.width), y(window.height)};
}

}  // namespace

FormatPreview MakeFormatPreview(const PreviewRequest& request)
{
    FormatPreview preview;
    try {
        if (request.format >= request.formats.size())
            return preview;
        const OutputFormat& format = request.formats[request.format];
        const SourcePlan plan(request.formats);
        const std::unique_ptr<const Bitmap> source = LoadSource(request.picture, plan);
        if (!source) {
            preview.error = request.picture + ": not a picture Zorvik reads";
            return preview;
        }
        preview.picture = RenderFormatPicture(WholePicture(PreviewPictureSide),
                                              LoadWhole(request.picture, PreviewPictureSide));
        if (format.Produces())
            preview.window = ShownWindow(format, plan, *source, preview.picture);

        const QTemporaryDir folder;
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder for the preview");
        // The copy alone in a folder of its own, as a copy of a file dropped
        // alone into a chosen folder is written.
        const CopyPlace place(CopyChoice{.folder = folder.path().toStdString(), .pattern = {}}, {});
        std::vector<FileWarning> warnings;
        if (!SaveFormatOutput(format, plan, *source, place, request.picture, &warnings))
            return preview;
        std::string written;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            written = entry.path().string();
        preview.bytes = static_cast<std::size_t>(std::filesystem::file_size(written));
        preview.overBudget = std::any_of(warnings.begin(), warnings.end(), [](const FileWarning& w) {
            return w.kind == FileWarning::Kind::OverBudget;
        });
        preview.copy = LoadWhole(written, MaxLongSide);
    } catch (const std::exception& e) {
        preview.error = e.what();
    } catch (...) {
        preview.error = request.picture + ": the preview failed";
    }
    return preview;
}

std::string PreviewPicture(const std::vector<std::string>& paths, std::string last)
{
    for (const std::string& path : paths) {
        std::error_code error;
        if (IsSupportedPicture(path) && std::filesystem::is_regular_file(path, error))
            return path;
    }
    return last;
}

}  // namespace zorvik
