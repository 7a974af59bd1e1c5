/*
 * Drives TFlatIndex and a std::map through one random run of inserts and erases and checks at
 * intervals that they hold the same items with the same data. The caller supplies both the hash
 * and a predicate that recognises the item, so the run can be repeated with a different hash for
 * each parameter. The items sit in a vector that is never resized, which keeps the pointers held
 * by the index valid.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/flatindex.h"

// The flat index against a plain map, with hashes chosen to collide and to wrap around the end
// of the table, so that probing and the shifting back on erase meet every case.

namespace {

struct TItem {
    int Id = 0;
};

struct TCase {
    const char* Name;
    std::size_t (*Hash)(int Id);
};

class FlatIndexTest : public testing::TestWithParam<TCase> {};

TEST_P(FlatIndexTest, AgreesWithAMapThroughInsertsAndErases) {
    const TCase& c = GetParam();
    std::vector<TItem> items(300);
    for (int i = 0; i < 300; ++i) items[static_cast<std::size_t>(i)].Id = i;
    TFlatIndex<TItem> index;
    std::map<int, std::size_t> expected;  // id -> data
    std::mt19937 random(7);
    auto is = [](const TItem* item) { return [item](const TItem* k) { return k == item; }; };
    for (int step = 0; step < 20000; ++step) {
        TItem* item = &items[random() % items.size()];
        const std::size_t hash = c.Hash(item->Id);
        // An item already present is erased, so Insert never meets a duplicate. One draw in three
        // erases regardless, which also covers an absent item: both sides must then report false.
        if (random() % 3 == 0 || expected.count(item->Id)) {
            EXPECT_EQ(index.Erase(hash, is(item)), expected.erase(item->Id) == 1);
        } else {
            index.Insert(hash, item, static_cast<std::size_t>(step));
            expected[item->Id] = static_cast<std::size_t>(step);
        }
        if (step % 97 == 0) {
            SCOPED_TRACE(step);
            ASSERT_EQ(index.Size(), expected.size());
            for (TItem& other : items) {
                const auto* slot = index.Find(c.Hash(other.Id), is(&other));
                const auto it = expected.find(other.Id);
                ASSERT_EQ(slot != nullptr, it != expected.end()) << other.Id;
                if (slot) {
                    EXPECT_EQ(slot->Data, it->second);
                }
            }
        }
    }
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(c.Hash(1), is(&items[1])), nullptr);
}

// With "few", 300 ids share seven hashes, up to 43 items on each. With "atTheEnd", id 7 hashes to
// the largest size_t less 2.
INSTANTIATE_TEST_SUITE_P(
    Hashes, FlatIndexTest,
    testing::Values(TCase{"spread", [](int id) { return static_cast<std::size_t>(id) * std::size_t{0x9E3779B97F4A7C15ull}; }},
                    TCase{"few", [](int id) { return static_cast<std::size_t>(id % 7); }},
                    TCase{"atTheEnd", [](int id) { return ~std::size_t{0} - static_cast<std::size_t>(id % 5); }}),
    [](const testing::TestParamInfo<TCase>& row) { return std::string(row.param.Name); });

}  // namespace
