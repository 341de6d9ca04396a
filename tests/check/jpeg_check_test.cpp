#include "check/jpeg_check.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(OSTREL_TEST_DATA) / "check";

using Bytes = std::vector<unsigned char>;

Bytes Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the wizard does with installer.jpg: the toolkit's own JPEG handler,
// type given, the picture in a seekable stream.
bool ToolkitLoads(const Bytes& bytes, int& width, int& height) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_JPEG)) return false;
    width = image.GetWidth();
    height = image.GetHeight();
    return true;
}

Bytes Baseline() { return Read(kData / "base" / "installer.jpg"); }

}  // namespace

// The checker must call a picture loadable exactly when the wizard can
// show it: each case is put to both.
TEST(JpegCheck, AgreesWithTheToolkitsLoader) {
    // Cut inside the picture's data: libjpeg warns and fills in the rest.
    Bytes truncated = Baseline();
    const Bytes sos = {0xFF, 0xDA};
    const auto scan = std::search(truncated.begin(), truncated.end(), sos.begin(), sos.end());
    ASSERT_LT(scan + 20, truncated.end());
    truncated.erase(scan + 20, truncated.end());
    Bytes header = Baseline();  // cut before the picture's data begins
    header.resize(static_cast<std::size_t>(scan - truncated.begin()));
    Bytes lossless = Baseline();  // same picture marked as a lossless JPEG
    const Bytes sof0 = {0xFF, 0xC0};
    auto marker = std::search(lossless.begin(), lossless.end(), sof0.begin(), sof0.end());
    ASSERT_NE(marker, lossless.end());
    marker[1] = 0xC3;

    const struct {
        const char* name;
        Bytes bytes;
        bool loadable;
    } cases[] = {
        {"baseline", Baseline(), true},
        {"progressive", Read(kData / "pictures" / "progressive.jpg"), true},
        {"cmyk", Read(kData / "pictures" / "cmyk.jpg"), true},
        {"grey", Read(kData / "pictures" / "grey.jpg"), true},
        {"truncated in the data", truncated, true},
        {"truncated in the header", header, false},
        {"lossless process", lossless, false},
        {"PNG under a JPEG name", Read(kData / "pictures" / "png-named.jpg"), false},
        {"text", Read(kData / "text_as_jpeg" / "installer.jpg"), false},
        {"start of image only", {0xFF, 0xD8}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int width = 0, height = 0;
        EXPECT_EQ(ToolkitLoads(c.bytes, width, height), c.loadable);
        const JpegCheck check = CheckJpeg(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(check.loadable, c.loadable);
        if (c.loadable) {
            EXPECT_EQ(check.width, width);
            EXPECT_EQ(check.height, height);
            EXPECT_TRUE(check.problem.empty());
        } else {
            EXPECT_FALSE(check.problem.empty());
        }
    }
}

TEST(JpegCheck, SaysWhyInLibjpegsWords) {
    const Bytes text = Read(kData / "text_as_jpeg" / "installer.jpg");
    EXPECT_EQ(CheckJpeg(text.data(), text.size()).problem,
              "Not a JPEG file: starts with 0x54 0x68");
}
