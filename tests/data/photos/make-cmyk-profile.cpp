// Writes a small CMYK output profile whose cyan and magenta inks are
// swapped against a plain ink model: a CMYK photo made through it shows its
// colours right only when its profile is honoured. Built and run once by
// hand (g++ make-cmyk-profile.cpp -llcms2); the profile is committed.
#include <lcms2.h>

#include <algorithm>
#include <cstdio>

namespace {

cmsHTRANSFORM toLab, fromLab;

// Plain inks, cyan and magenta swapped: CMYK in 0..65535 to sRGB 0..1.
void InksToRgb(const cmsUInt16Number in[], double rgb[3])
{
    const double c = in[1] / 65535.0, m = in[0] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
    rgb[0] = (1 - c) * (1 - k);
    rgb[1] = (1 - m) * (1 - k);
    rgb[2] = (1 - y) * (1 - k);
}

int AToB(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    double rgb[3];
    InksToRgb(in, rgb);
    cmsCIELab lab;
    cmsDoTransform(toLab, rgb, &lab, 1);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

int BToA(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    double rgb[3];
    cmsDoTransform(fromLab, &lab, rgb, 1);
    for (double& v : rgb)
        v = std::clamp(v, 0.0, 1.0);
    // No black ink; cyan and magenta swapped back.
    out[1] = static_cast<cmsUInt16Number>((1 - rgb[0]) * 65535 + 0.5);
    out[0] = static_cast<cmsUInt16Number>((1 - rgb[1]) * 65535 + 0.5);
    out[2] = static_cast<cmsUInt16Number>((1 - rgb[2]) * 65535 + 0.5);
    out[3] = 0;
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile(), lab = cmsCreateLab4Profile(nullptr);
    toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    fromLab = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);

    cmsHPROFILE p = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(p, 2.1);
    cmsSetDeviceClass(p, cmsSigOutputClass);
    cmsSetColorSpace(p, cmsSigCmykData);
    cmsSetPCS(p, cmsSigLabData);
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(text, "en", "US", "Swapped cyan and magenta");
    cmsWriteTag(p, cmsSigProfileDescriptionTag, text);
    cmsMLUsetASCII(text, "en", "US", "No copyright, use freely");
    cmsWriteTag(p, cmsSigCopyrightTag, text);
    cmsWriteTag(p, cmsSigMediaWhitePointTag, cmsD50_XYZ());

    cmsPipeline* a2b = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* a2bTable = cmsStageAllocCLut16bit(nullptr, 9, 4, 3, nullptr);
    cmsStageSampleCLut16bit(a2bTable, AToB, nullptr, 0);
    cmsPipelineInsertStage(a2b, cmsAT_END, a2bTable);
    cmsWriteTag(p, cmsSigAToB0Tag, a2b);

    cmsPipeline* b2a = cmsPipelineAlloc(nullptr, 3, 4);
    cmsStage* b2aTable = cmsStageAllocCLut16bit(nullptr, 17, 3, 4, nullptr);
    cmsStageSampleCLut16bit(b2aTable, BToA, nullptr, 0);
    cmsPipelineInsertStage(b2a, cmsAT_END, b2aTable);
    cmsWriteTag(p, cmsSigBToA0Tag, b2a);

    const bool saved = cmsSaveProfileToFile(p, argc > 1 ? argv[1] : "cmyk-swapped-inks.icc");
    std::puts(saved ? "written" : "failed");
    return saved ? 0 : 1;
}
