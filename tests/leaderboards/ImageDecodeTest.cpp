#include <gtest/gtest.h>

#include <string>

#include "engine/render/ImageDecode.h"
#include "tests/leaderboards/RankingFixture.h"

namespace leaderboards_test {
namespace {

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

TEST(ImageDecode, OnlyPngAndJpegWithinTheSizeAreDecoded) {
    const std::string png = PngBytes(20, 10);
    std::string error;
    const engine::TexturePtr t = engine::DecodeTexture(Bytes(png), png.size(), 512, 512, error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->width(), 20);
    EXPECT_EQ(t->height(), 10);
    EXPECT_EQ(t->pixels()[0], 200);

    // A small file whose header promises a huge image is refused before decoding.
    std::string bomb = png;
    bomb.replace(16, 4, std::string("\x00\x01\x86\xA0", 4));  // width 100000
    EXPECT_FALSE(engine::DecodeTexture(Bytes(bomb), bomb.size(), 512, 512, error));
    EXPECT_EQ(error, "image too large: 100000x10 (at most 512x512)");

    // A JPEG's frame header is found past its other segments.
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x4A\x46\xFF\xC0\x00\x11\x08\x02\x58\x03\x20", 17);
    int w = 0, h = 0;
    std::string format;
    ASSERT_TRUE(engine::PeekImageSize(Bytes(jpeg), jpeg.size(), w, h, format));
    EXPECT_EQ(format, "JPG");
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);

    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty", "", "not a PNG or JPEG image"},
        {"html", "<html>hello</html>", "not a PNG or JPEG image"},
        {"gif", "GIF89a\x10\x00\x10\x00", "not a PNG or JPEG image"},
        {"cut-off png", png.substr(0, 20), "not a PNG or JPEG image"},
        {"png header, broken body", png.substr(0, 40), "image could not be decoded"},
        {"jpeg too large", jpeg, "image too large: 800x600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(engine::DecodeTexture(Bytes(c.bytes), c.bytes.size(), 512, 512, error));
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace leaderboards_test
