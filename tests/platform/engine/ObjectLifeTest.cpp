#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/async/KeptBlocks.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace cb::platform::engine {
namespace {

// An object whose storage is kept per thread, as a battle's creatures are: the next one is
// made where the last one was.
struct Kept : Object, platform::async::KeptStorage<Kept, 4> {
    int Value = 0;
};

// A handle to a freed object stays expired whatever is made after it, at the same address or
// with a life token in the same kept block; a handle to the new object sees it.
TEST(ObjectLife, AHandleToAFreedObjectStaysExpiredWhenItsStorageAndTokenBlockServeTheNextObject) {
    std::vector<Ref<Kept>> gone;
    for (int round = 0; round < 6; ++round) {
        auto made = std::make_unique<Kept>();
        made->Value = round;
        Kept* const at = made.get();
        Ref<Kept> ref(at);
        ASSERT_EQ(ref.Get(), at);
        for (const Ref<Kept>& old : gone) {
            EXPECT_EQ(old.Get(), nullptr) << "round " << round;
            EXPECT_TRUE(old.IsDestroyed());
            EXPECT_FALSE(old.Is(at));
        }
        made.reset();
        EXPECT_EQ(ref.Get(), nullptr) << "round " << round;
        EXPECT_TRUE(ref.IsDestroyed());
        // Every other round the handle is dropped, so that its token's block is free for the
        // next object's token.
        if (round % 2 == 0) gone.push_back(ref);
    }
    // A copy is a different object with a life of its own.
    Kept first;
    const Ref<Kept> firstRef(&first);
    {
        Kept copy(first);
        const Ref<Kept> copyRef(&copy);
        EXPECT_EQ(copyRef.Get(), &copy);
    }
    EXPECT_EQ(firstRef.Get(), &first);
}

}  // namespace
}  // namespace cb::platform::engine
