/*
 * Checks the life of named float blocks: made zeroed on the first ask, handed to later holders at
 * the same address, and dropped with the last holder. Each test starts from an empty store, so
 * sizes and names don't carry over.
 */
#include "host/SharedBlocks.h"

#include <gtest/gtest.h>

namespace vl::host::test {
namespace {

int holderA, holderB; // only their addresses matter

TEST(SharedBlocks, OneNameGivesOneZeroFilledBlockToEveryHolder) {
    SharedBlocks blocks;
    float* first = blocks.acquire("table 1", 514, &holderA);
    // An assertion, not an expectation: the reads below need a real block.
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 514; ++i)
        ASSERT_EQ(first[i], 0.0f) << i;
    first[3] = 7.0f;
    EXPECT_EQ(blocks.acquire("table 1", 514, &holderB), first);
    EXPECT_NE(blocks.acquire("table 2", 514, &holderB), first);
    EXPECT_EQ(blocks.size(), 2u);
}

TEST(SharedBlocks, ABlockLivesUntilItsLastHolderLetsGo) {
    SharedBlocks blocks;
    blocks.acquire("table", 514, &holderA);
    blocks.acquire("table", 514, &holderA); // held once, however often asked
    blocks.acquire("table", 514, &holderB);
    blocks.releaseAll(&holderA);
    EXPECT_NE(blocks.find("table"), nullptr);
    // holderB asked once and is the last holder, so both the name and its count go.
    blocks.releaseAll(&holderB);
    EXPECT_EQ(blocks.find("table"), nullptr);
    EXPECT_EQ(blocks.size(), 0u);
}

TEST(SharedBlocks, RefusesLengthsItCannotServe) {
    SharedBlocks blocks;
    EXPECT_EQ(blocks.acquire("empty", 0, &holderA), nullptr);
    EXPECT_EQ(blocks.acquire("negative", -5, &holderA), nullptr);
    blocks.acquire("table", 514, &holderA);
    // One float more than the 514 held is refused, and the block keeps its length, as find shows
    // next.
    EXPECT_EQ(blocks.acquire("table", 515, &holderB), nullptr);
    std::int32_t length = 0;
    EXPECT_NE(blocks.find("table", &length), nullptr);
    EXPECT_EQ(length, 514);
    EXPECT_NE(blocks.acquire("table", 100, &holderB), nullptr); // a shorter ask fits in the block
}

} // namespace
} // namespace vl::host::test
