// Reading whole files with de-scrambling, and reading entries of zip archives.
#include "tests/files/FilesTestSupport.h"

#include "engine/base/CCDictionary.h"
#include "engine/base/CCString.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <zip.h>

using namespace engine;
using filestest::Bytes;
using filestest::FilesTest;

namespace {

// Builds a file body the reader treats as scrambled: the currently set scramble marker, then the
// stored bytes as given. The marker is read at call time, so a file built before setScrambleMarker
// changes carries the old marker.
Bytes withMarker(const Bytes& stored)
{
    CCFileUtils::ScrambleMarker marker = CCFileUtils::getScrambleMarker();
    Bytes out(marker.size() + stored.size());
    std::copy(marker.begin(), marker.end(), out.begin());
    std::copy(stored.begin(), stored.end(), out.begin() + long(marker.size()));
    return out;
}

// Owns the buffer from readFileData through unique_ptr<unsigned char[]>, so it is released with
// delete[]. bytes() turns a null buffer into an empty vector, so a failed read compares equal to
// an empty file; tests that must tell them apart check data directly.
struct ReadResult {
    std::unique_ptr<unsigned char[]> data;
    unsigned long size = 0;
    Bytes bytes() const { return data ? Bytes(data.get(), data.get() + size) : Bytes(); }
};

// Reads through the file utilities under test, mode "rb" by default, with the size field passed as
// the out parameter.
ReadResult readResource(CCFileUtils* fu, const std::string& name, const char* mode = "rb")
{
    ReadResult r;
    r.size = 12345;  // must be reset by the read
    r.data.reset(fu->readFileData(name.c_str(), mode, &r.size));
    return r;
}

}  // namespace

// Worked case: 10 stored bytes give blocks of 10/4 = 2 with a remainder of 2, so block 3 is the
// first 4 bytes {0,1,2,3}, then {4,5}, {6,7}, {8,9}; natural order reverses the blocks to
// {8,9},{6,7},{4,5},{0,1,2,3}. With 3 bytes the blocks are empty and everything is remainder, so
// the bytes come back unchanged.
TEST_F(FilesTest, ScrambledFilesComeBackInNaturalOrder)
{
    // Stored after the marker: block 3 (with the remainder), block 2, block 1, block 0.
    struct Case {
        Bytes stored;
        Bytes expected;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 9, 6, 7, 4, 5, 0, 1, 2, 3}},
        {{1, 2, 3}, {1, 2, 3}},
        {{}, {}},
        {{10, 11, 12, 13, 20, 21, 30, 31}, {30, 31, 20, 21, 12, 13, 10, 11}},
    };
    // The same file name is rewritten for every case, so each read sees only the current case's
    // bytes.
    for (const char* extension : {".png", ".jpg", ".ccz"}) {
        for (const Case& c : cases) {
            std::string name = std::string("s") + extension;
            filestest::writeBytes(bundlePath(name), withMarker(c.stored));
            ReadResult r = readResource(fu, name);
            // Even the empty case must give a non-null buffer: a marker followed by nothing is an
            // empty resource, unlike a missing file.
            ASSERT_NE(r.data, nullptr) << name;
            EXPECT_EQ(r.size, c.expected.size()) << name;
            EXPECT_EQ(r.bytes(), c.expected) << name;
        }
    }
}

// Upper-case .PNG, .jpeg and names outside the descrambled extensions keep both marker and order,
// so the extension match is exact and case-sensitive.
TEST_F(FilesTest, OtherNamesAndUnmarkedFilesComeBackAsStored)
{
    Bytes scrambled = withMarker({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    for (const char* name : {"s.PNG", "s.jpeg", "s.plist", "noext"}) {
        filestest::writeBytes(bundlePath(name), scrambled);
        ReadResult r = readResource(fu, name);
        EXPECT_EQ(r.bytes(), scrambled) << name;
    }
    // A file that does not start with the marker is returned as stored, even under a descrambled
    // extension.
    Bytes plain = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6};
    filestest::writeBytes(bundlePath("plain.png"), plain);
    EXPECT_EQ(readResource(fu, "plain.png").bytes(), plain);
    // Three bytes are shorter than the marker, so the marker check cannot match and the file comes
    // back as is.
    Bytes shortFile = {1, 2, 3};
    filestest::writeBytes(bundlePath("short.png"), shortFile);
    EXPECT_EQ(readResource(fu, "short.png").bytes(), shortFile);
}

// Both a missing file and a directory with a resource name give a null buffer and overwrite the
// preset size with 0.
TEST_F(FilesTest, MissingFileGivesNullAndSizeZero)
{
    ReadResult r = readResource(fu, "missing.png");
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.size, 0u);
    filestest::makeDirs(bundlePath("folder.png"));
    r = readResource(fu, "folder.png");
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.size, 0u);
}

// The lookup dictionary maps alias.dat to real.png, and descrambling follows the .png of the
// mapped name. Four stored bytes give one-byte blocks with no remainder, so the order simply
// reverses.
TEST_F(FilesTest, MappedNameIsJudgedByTheNameItMapsTo)
{
    filestest::writeBytes(bundlePath("real.png"), withMarker({1, 2, 3, 4}));
    CCDictionary* lookup = CCDictionary::create();
    lookup->setObject(CCString::create("real.png"), "alias.dat");
    fu->setLookupDictionary(lookup);
    EXPECT_EQ(readResource(fu, "alias.dat").bytes(), (Bytes{4, 3, 2, 1}));
}

// The marker is a process-wide setting consulted on each read, so the test puts the original back
// for later tests.
TEST_F(FilesTest, ScrambleMarkerIsASetting)
{
    CCFileUtils::ScrambleMarker original = CCFileUtils::getScrambleMarker();
    CCFileUtils::ScrambleMarker other{{'o', 't', 'h', 'e', 'r', 'm', 'k', 'r'}};
    Bytes file(other.begin(), other.end());
    file.insert(file.end(), {1, 2, 3, 4});
    filestest::writeBytes(bundlePath("m.png"), file);

    // Under the default marker the file's first 8 bytes match nothing, so it comes back unchanged,
    // marker included.
    EXPECT_EQ(readResource(fu, "m.png").bytes(), file);
    CCFileUtils::setScrambleMarker(other);
    EXPECT_EQ(readResource(fu, "m.png").bytes(), (Bytes{4, 3, 2, 1}));
    CCFileUtils::setScrambleMarker(original);
}

namespace {

// Writes a zip archive with the given entries (stored uncompressed when level is 0).
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries, int level)
{
    // APPEND_STATUS_CREATE starts a new archive at path.
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const auto& entry : entries) {
        zip_fileinfo info{};
        // Method 0 stores the entry uncompressed; otherwise it is deflated at the given level.
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      level ? Z_DEFLATED : 0, level),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.second.data(), unsigned(entry.second.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// Reads one entry and reports through found whether any data came back, because an empty entry and
// a failed read both return an empty string. The size starts at 99 so every failed read is checked
// to have reset it to 0.
std::string readZipEntry(CCFileUtils* fu, const std::string& archive, const char* entry, bool* found)
{
    unsigned long size = 99;
    std::unique_ptr<unsigned char[]> data(fu->readFileDataFromZip(archive.c_str(), entry, &size));
    *found = data != nullptr;
    if (!data) {
        EXPECT_EQ(size, 0u);
    }
    return data ? std::string(reinterpret_cast<char*>(data.get()), size) : std::string();
}

}  // namespace

TEST_F(FilesTest, ZipEntriesAreRead)
{
    std::string archive = userRoot + "/pack.zip";
    std::string big(100000, 'z');
    // The entries cover a nested path, a 100000-byte body and an empty body; the empty entry must
    // still be found.
    writeZip(archive, {{"lua/main.lua", "print('hi')"}, {"big.bin", big}, {"empty", ""}}, 6);
    bool found = false;
    EXPECT_EQ(readZipEntry(fu, archive, "lua/main.lua", &found), "print('hi')");
    EXPECT_TRUE(found);
    EXPECT_EQ(readZipEntry(fu, archive, "big.bin", &found), big);
    EXPECT_EQ(readZipEntry(fu, archive, "empty", &found), "");
    EXPECT_TRUE(found);

    // Entry names are matched case-sensitively: the upper-case spelling of an existing entry is
    // not found.
    for (const char* missing : {"LUA/MAIN.LUA", "nope"}) {
        readZipEntry(fu, archive, missing, &found);
        EXPECT_FALSE(found) << missing;
    }
    // A missing archive and an empty archive path both fail and report no data.
    readZipEntry(fu, userRoot + "/none.zip", "lua/main.lua", &found);
    EXPECT_FALSE(found);
    readZipEntry(fu, "", "lua/main.lua", &found);
    EXPECT_FALSE(found);
}

TEST_F(FilesTest, ZipEntryWithBadChecksumIsRefused)
{
    std::string archive = userRoot + "/bad.zip";
    // Level 0 keeps the text literal inside the archive, so it can be found and altered byte-wise
    // below.
    writeZip(archive, {{"a.txt", "hello world, hello zip"}}, 0);
    std::string bytes = filestest::readText(archive);
    size_t at = bytes.find("hello world");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'J';  // stored data no longer matches its CRC
    filestest::writeText(archive, bytes);
    bool found = true;
    readZipEntry(fu, archive, "a.txt", &found);
    EXPECT_FALSE(found);
}

TEST_F(FilesTest, ZipEntryWhoseRecordedSizeIsWrongIsRefused)
{
    std::string archive = userRoot + "/lying.zip";
    const std::string content = "0123456789abcdef";
    writeZip(archive, {{"a.txt", content}}, 0);
    std::string bytes = filestest::readText(archive);
    // Raise the uncompressed size in the central directory record (offset 24 of "PK\1\2").
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // Content is 16 bytes, so the low byte of the little-endian size becomes 24 and the central
    // record claims 8 more bytes than are stored; the read must fail rather than return a short or
    // overlong entry.
    bytes[central + 24] = char(content.size() + 8);
    filestest::writeText(archive, bytes);
    bool found = true;
    readZipEntry(fu, archive, "a.txt", &found);
    EXPECT_FALSE(found);
}
