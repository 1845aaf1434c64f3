#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::uint32_t readLittleEndian(const std::vector<unsigned char>& bytes, std::size_t at, int count)
{
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes.at(at + static_cast<std::size_t>(i));
    return value;
}

// The Windows icon file the build draws for the executable's resources: every size of the icon
// theme, each a PNG picture that the entry's offset and length point at.
TEST(IconFile, HoldsEveryDrawnSizeAsPngPicturesTheEntriesPointAt)
{
    std::ifstream file(CALC_ICON_ICO, std::ios::binary);
    ASSERT_TRUE(file) << CALC_ICON_ICO;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(readLittleEndian(bytes, 0, 2), 0u);
    EXPECT_EQ(readLittleEndian(bytes, 2, 2), 1u); // an icon
    const std::uint32_t count = readLittleEndian(bytes, 4, 2);
    const std::set<std::uint32_t> expectedSides{CALC_ICON_SIDES};
    EXPECT_EQ(count, expectedSides.size());

    constexpr std::array<unsigned char, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::set<std::uint32_t> sides;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
        ASSERT_LE(entry + 16, bytes.size());
        const std::uint32_t width = bytes[entry] == 0 ? 256 : bytes[entry];
        const std::uint32_t height = bytes[entry + 1] == 0 ? 256 : bytes[entry + 1];
        EXPECT_EQ(width, height);
        EXPECT_EQ(readLittleEndian(bytes, entry + 6, 2), 32u); // bits per pixel
        const std::uint32_t length = readLittleEndian(bytes, entry + 8, 4);
        const std::uint32_t offset = readLittleEndian(bytes, entry + 12, 4);
        ASSERT_LE(std::size_t{offset} + length, bytes.size()) << "entry " << i;
        ASSERT_GE(length, 24u);
        EXPECT_TRUE(std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin() + offset)) << "entry " << i;
        // The PNG header's own width, big-endian after the signature and the chunk's length and type.
        const std::size_t pngWidth = offset + 16;
        EXPECT_EQ((std::uint32_t{bytes[pngWidth]} << 24) | (std::uint32_t{bytes[pngWidth + 1]} << 16) |
                      (std::uint32_t{bytes[pngWidth + 2]} << 8) | bytes[pngWidth + 3],
                  width)
            << "entry " << i;
        sides.insert(width);
    }
    EXPECT_EQ(sides, expectedSides);
}

} // namespace
