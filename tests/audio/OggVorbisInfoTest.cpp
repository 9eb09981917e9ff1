// The format and length read from an Ogg file's pages must be what the
// decoder states, or a streamed loop's seam and a layer's length check move.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/audio/OggVorbisInfo.h"
#include "tests/audio/AudioTestSupport.h"

namespace audio_test {
namespace {

namespace fs = std::filesystem;

class OggVorbisInfoTest : public testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(ScratchDir(), ec);
    }
};

SF_INFO DecoderInfo(const fs::path& file) {
    SF_INFO info{};
    if (SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info)) sf_close(f);
    return info;
}

void ExpectSameAsDecoder(const fs::path& file) {
    SCOPED_TRACE(file.string());
    engine::OggVorbisInfo pages;
    ASSERT_TRUE(engine::OggVorbisInfo::Read(file, pages));
    const SF_INFO decoder = DecoderInfo(file);
    EXPECT_EQ(pages.channels, decoder.channels);
    EXPECT_EQ(pages.frequency, decoder.samplerate);
    EXPECT_EQ(pages.frames, decoder.frames);
}

TEST_F(OggVorbisInfoTest, EveryGeneratedTrackStatesWhatTheDecoderStates) {
    int tracks = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(LUCHA_ASSET_DIR) / "audio"))
        if (entry.path().extension() == ".ogg") {
            ExpectSameAsDecoder(entry.path());
            ++tracks;
        }
    EXPECT_GT(tracks, 0) << "no generated music under " << LUCHA_ASSET_DIR;
}

TEST_F(OggVorbisInfoTest, LengthsChannelsAndRatesOfWrittenFiles) {
    struct Case {
        const char* name;
        double seconds;
        int channels;
        int rate;
    };
    // Short enough to fit one page, and long enough to span many; odd lengths.
    for (const Case& c : {Case{"tiny.ogg", 0.013, 1, 22050}, Case{"stereo.ogg", 3.21, 2, 44100}, Case{"long.ogg", 7.0, 1, 48000}}) {
        std::vector<float> mono = Sine(440, c.seconds, c.rate);
        std::vector<float> interleaved;
        for (float x : mono)
            for (int ch = 0; ch < c.channels; ++ch) interleaved.push_back(x);
        ExpectSameAsDecoder(WriteOgg(c.name, interleaved, c.channels, c.rate));
    }
}

// Anything but a whole plain file is left to the decoder, which says what is
// wrong with it.
TEST_F(OggVorbisInfoTest, CutForeignOrEmptyFilesAreNotRead) {
    const fs::path good = WriteOgg("whole.ogg", Sine(330, 2.0));
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string noHeader = bytes;
    noHeader[29] = 'x';  // "vorbis" in the identification header
    std::string badRate = bytes;
    badRate[40] = static_cast<char>(badRate[40] ^ 0x10);  // the rate, under the page's checksum
    std::string badTail = bytes;
    badTail[badTail.size() - 5] = static_cast<char>(badTail[badTail.size() - 5] ^ 0x5a);
    const struct {
        const char* name;
        std::string data;
    } cases[] = {
        {"cut.ogg", bytes.substr(0, bytes.size() / 2)},
        {"cut-by-one.ogg", bytes.substr(0, bytes.size() - 1)},
        {"header-only.ogg", bytes.substr(0, 3000)},
        {"not-vorbis.ogg", noHeader},
        {"first-page-damaged.ogg", badRate},
        {"last-page-damaged.ogg", badTail},
        {"noise.ogg", "OggS" + std::string(20000, '\x5a')},
        {"empty.ogg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = ScratchDir() / c.name;
        std::ofstream(file, std::ios::binary) << c.data;
        engine::OggVorbisInfo info;
        EXPECT_FALSE(engine::OggVorbisInfo::Read(file, info));
    }
    engine::OggVorbisInfo info;
    EXPECT_FALSE(engine::OggVorbisInfo::Read(ScratchDir() / "missing.ogg", info));
}

}  // namespace
}  // namespace audio_test
