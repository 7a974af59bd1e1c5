// The small vector against std::vector as a model, across the move from inline storage to the
// heap and back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/smallvector.h"

namespace {

TEST(SmallVector, AgreesWithAVectorAcrossTheInlineLimit) {
    for (int n = 0; n <= 6; ++n)
        for (int erased = 0; erased < n; ++erased) {
            SCOPED_TRACE(testing::Message() << n << " entries, erasing from " << erased);
            TSmallVector<int, 2> small;
            std::vector<int> model;
            for (int i = 0; i < n; ++i) {
                small.push_back(i * 10);
                model.push_back(i * 10);
            }
            while (static_cast<int>(model.size()) > erased) {  // erase at the same place until it is the end
                small.erase(small.begin() + erased);
                model.erase(model.begin() + erased);
                ASSERT_EQ(std::vector<int>(small.begin(), small.end()), model);
            }
            small.push_back(99);
            model.push_back(99);
            EXPECT_EQ(std::vector<int>(small.begin(), small.end()), model);
            EXPECT_EQ(small.size(), model.size());
        }
}

}  // namespace
