// The respack tool: files it scrambles or packs read back through the engine.
#include "tests/files/FilesTestSupport.h"

#include "engine/base/ZipUtils.h"

#include <cstdlib>
#include <memory>

using namespace engine;
using filestest::Bytes;
using filestest::FilesTest;

namespace {

// Runs the respack tool through the shell with stderr discarded and returns std::system's status,
// which is zero only when the command succeeded. The argument string goes to the shell as is.
int runTool(const std::string& arguments)
{
    return std::system((std::string(RESPACK_PATH) + " " + arguments + " 2>/dev/null").c_str());
}

// 5001 bytes of i*7 mod 251, so values range over 0..250 and the length leaves a remainder of 1
// when split into four scramble blocks.
Bytes payload()
{
    Bytes out;
    for (int i = 0; i < 5001; ++i)
        out.push_back(uint8_t(i * 7 % 251));
    return out;
}

// readCCZFile hands back a malloc-ed buffer, freed here with std::free; a null buffer yields an
// empty vector, which is how tests see a failed read.
Bytes readCCZ(const char* name)
{
    unsigned char* data = nullptr;
    int length = ZipUtils::readCCZFile(name, &data);
    Bytes out = data ? Bytes(data, data + length) : Bytes();
    std::free(data);
    return out;
}

}  // namespace

TEST_F(FilesTest, ScrambledByToolReadsBackPlain)
{
    filestest::writeBytes(userRoot + "/in.bin", payload());
    // The subcommand must come first; with it last the tool exits nonzero.
    EXPECT_NE(runTool(userRoot + "/in.bin " + bundlePath("pic.png") + " scramble"), 0);  // usage error
    ASSERT_EQ(runTool("scramble " + userRoot + "/in.bin " + bundlePath("pic.png")), 0);
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(fu->readFileData("pic.png", "rb", &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(Bytes(data.get(), data.get() + size), payload());
    Bytes stored = payload();
    // Skipping the 8-byte marker, the file body must differ from the payload, which shows the tool
    // reordered the bytes rather than only prefixing them.
    EXPECT_NE(filestest::readText(bundlePath("pic.png")).substr(8), std::string(stored.begin(), stored.end()));
}

TEST_F(FilesTest, CCZPackedByToolReadsBack)
{
    filestest::writeBytes(userRoot + "/in.bin", payload());
    ASSERT_EQ(runTool("ccz " + userRoot + "/in.bin " + bundlePath("plain.ccz")), 0);
    ASSERT_EQ(runTool("ccz " + userRoot + "/in.bin " + bundlePath("secret.ccz") + " --encrypt"), 0);
    // both.ccz is an encrypted CCZ that is then scrambled, so reading it needs both the
    // descrambling read of .ccz names and decryption.
    ASSERT_EQ(runTool("scramble " + bundlePath("secret.ccz") + " " + bundlePath("both.ccz")), 0);
    for (const char* name : {"plain.ccz", "secret.ccz", "both.ccz"})
        EXPECT_EQ(readCCZ(name), payload()) << name;
}

TEST_F(FilesTest, ToolUsesGivenMarkerAndKey)
{
    filestest::writeBytes(userRoot + "/in.bin", payload());
    ASSERT_EQ(runTool("ccz " + userRoot + "/in.bin " + bundlePath("k.ccz") +
                      " --encrypt --key 00112233445566778899aabbccddeeff"),
              0);
    ASSERT_EQ(runTool("scramble " + userRoot + "/in.bin " + bundlePath("m.png") + " --marker 0102030405060708"), 0);
    // The reader still holds its own key, so the file encrypted under --key does not decode and
    // the read comes back empty.
    EXPECT_TRUE(readCCZ("k.ccz").empty());  // another key than the reader's

    std::array<uint32_t, 4> originalKey = ZipUtils::getCCZKey();
    CCFileUtils::ScrambleMarker originalMarker = CCFileUtils::getScrambleMarker();
    // The same 16 bytes given to the tool with --key, as four 32-bit words in order; the marker
    // likewise matches --marker. Both settings are restored at the end.
    ZipUtils::setCCZKey(0x00112233, 0x44556677, 0x8899aabb, 0xccddeeff);
    CCFileUtils::setScrambleMarker({{1, 2, 3, 4, 5, 6, 7, 8}});
    EXPECT_EQ(readCCZ("k.ccz"), payload());
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(fu->readFileData("m.png", "rb", &size));
    EXPECT_EQ(Bytes(data.get(), data.get() + size), payload());
    ZipUtils::setCCZKey(originalKey[0], originalKey[1], originalKey[2], originalKey[3]);
    CCFileUtils::setScrambleMarker(originalMarker);
}
