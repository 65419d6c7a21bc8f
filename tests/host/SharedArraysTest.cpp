/*
 * Checks that float arrays are shared by name and counted by holder, each test on a fresh store.
 * acquire ties a holder's address to a name, releaseAll unties it, and find looks a name up
 * without a holder.
 */
#include "core/SharedArrays.h"

#include <gtest/gtest.h>

namespace vl::host::test {
namespace {

int holderA, holderB; // only their addresses matter

TEST(SharedArrays, OneNameGivesOneZeroFilledArrayToEveryHolder) {
    SharedArrays arrays;
    float* first = arrays.acquire("table 1", 514, &holderA);
    // Stops the test here on null, before the loop reads through the pointer.
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 514; ++i)
        ASSERT_EQ(first[i], 0.0f) << i;
    first[3] = 7.0f;
    EXPECT_EQ(arrays.acquire("table 1", 514, &holderB), first);
    EXPECT_NE(arrays.acquire("table 2", 514, &holderB), first);
    // Three asks under two names: size counts arrays, not holders.
    EXPECT_EQ(arrays.size(), 2u);
}

TEST(SharedArrays, AnArrayLivesUntilItsLastHolderLetsGo) {
    SharedArrays arrays;
    arrays.acquire("table", 514, &holderA);
    arrays.acquire("table", 514, &holderA); // held once, however often asked
    arrays.acquire("table", 514, &holderB);
    // One call undoes both of holderA's asks; holderB alone now keeps the array.
    arrays.releaseAll(&holderA);
    EXPECT_NE(arrays.find("table"), nullptr);
    arrays.releaseAll(&holderB);
    EXPECT_EQ(arrays.find("table"), nullptr);
    EXPECT_EQ(arrays.size(), 0u);
}

TEST(SharedArrays, RefusesLengthsItCannotServe) {
    SharedArrays arrays;
    EXPECT_EQ(arrays.acquire("empty", 0, &holderA), nullptr);
    EXPECT_EQ(arrays.acquire("negative", -5, &holderA), nullptr);
    arrays.acquire("table", 514, &holderA);
    EXPECT_EQ(arrays.acquire("table", 515, &holderB), nullptr);
    // Starts at 0, so the 514 below can only come from find.
    std::int32_t length = 0;
    EXPECT_NE(arrays.find("table", &length), nullptr);
    EXPECT_EQ(length, 514);
    EXPECT_NE(arrays.acquire("table", 100, &holderB), nullptr); // a shorter ask fits in the array
}

} // namespace
} // namespace vl::host::test
