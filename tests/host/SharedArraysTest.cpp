/*
 * Exercises a pool of float arrays shared by name: asking for a name already in it gives back the
 * same array, which stays until each holder, told apart by address, has released it.
 */
#include "core/SharedArrays.h"

#include <gtest/gtest.h>

namespace vl::host::test {
namespace {

int holderA, holderB; // only their addresses matter

TEST(SharedArrays, OneNameGivesOneZeroFilledArrayToEveryHolder) {
    SharedArrays arrays;
    float* first = arrays.acquire("table 1", 514, &holderA);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 514; ++i)
        ASSERT_EQ(first[i], 0.0f) << i;
    first[3] = 7.0f;
    EXPECT_EQ(arrays.acquire("table 1", 514, &holderB), first);
    // Same length and same holder as the line before, so only the name can separate the arrays.
    EXPECT_NE(arrays.acquire("table 2", 514, &holderB), first);
    EXPECT_EQ(arrays.size(), 2u);
}

TEST(SharedArrays, ArraysMadeAfterAChangeOfFillHoldTheNewFill) {
    SharedArrays arrays(-2.5f);
    const float* first = arrays.acquire("first", 4, &holderA);
    arrays.fillWith(1.0f);
    const float* second = arrays.acquire("second", 4, &holderA);
    // Asking again after the change of fill must not refill the array: the loop still finds -2.5
    // in it.
    EXPECT_EQ(arrays.acquire("first", 4, &holderB), first);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i], -2.5f) << i;
        EXPECT_EQ(second[i], 1.0f) << i;
    }
}

TEST(SharedArrays, AnArrayLivesUntilItsLastHolderLetsGo) {
    SharedArrays arrays;
    arrays.acquire("table", 514, &holderA);
    arrays.acquire("table", 514, &holderA); // held once, however often asked
    arrays.acquire("table", 514, &holderB);
    arrays.releaseAll(&holderA);
    EXPECT_NE(arrays.find("table"), nullptr);
    // The array goes here only if holderA's repeated acquire left no second hold behind.
    arrays.releaseAll(&holderB);
    EXPECT_EQ(arrays.find("table"), nullptr);
    EXPECT_EQ(arrays.size(), 0u);
}

TEST(SharedArrays, RefusesLengthsItCannotServe) {
    SharedArrays arrays;
    EXPECT_EQ(arrays.acquire("empty", 0, &holderA), nullptr);
    EXPECT_EQ(arrays.acquire("negative", -5, &holderA), nullptr);
    EXPECT_EQ(arrays.acquire("wild", SharedArrays::longest + 1, &holderA), nullptr);
    // A refused request leaves no entry under its name.
    EXPECT_EQ(arrays.size(), 0u);
    arrays.acquire("table", 514, &holderA);
    EXPECT_EQ(arrays.acquire("table", 515, &holderB), nullptr);
    std::int32_t length = 0;
    EXPECT_NE(arrays.find("table", &length), nullptr);
    // The refused 515 has not altered the array's length.
    EXPECT_EQ(length, 514);
    EXPECT_NE(arrays.acquire("table", 100, &holderB), nullptr); // a shorter ask fits in the array
}

} // namespace
} // namespace vl::host::test
