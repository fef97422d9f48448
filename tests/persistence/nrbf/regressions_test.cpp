// Inputs that once crashed or hung the reader (found by fuzzing) must now be handled:
// a record or an error, never a crash. Files are added under regressions/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persistence/nrbf/level_decoder.h"
#include "persistence/nrbf/level_encoder.h"

namespace lantern::save {
namespace {

TEST(Regressions, EveryStoredInputIsHandled) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LANTERN_REGRESSIONS_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const auto result = decode(bytes);
        if (result.ok()) {
            // Whatever reads must also survive a write and a read.
            const auto again = decode(encode(result.value()));
            ASSERT_TRUE(again.ok()) << entry.path();
            EXPECT_TRUE(sameBits(again.value(), result.value())) << entry.path();
        } else {
            EXPECT_LE(result.error().offset, bytes.size()) << entry.path();
        }
        ++count;
    }
    EXPECT_GT(count, 0u) << "no inputs in " << LANTERN_REGRESSIONS_DIR;
}

}  // namespace
}  // namespace lantern::save
