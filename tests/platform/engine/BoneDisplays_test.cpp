#include "platform/engine/eng.h"
#include "platform/engine/test/EngineTest.h"

namespace eng {
namespace {

class BoneDisplaysTest : public test::EngineTest {};

// Re-skinning code walks every display of a bone, not only the one shown.
TEST_F(BoneDisplaysTest, EveryDisplayIsReachableByIndex) {
    Bone* bone = Bone::create("card");
    Node* a = Node::create();
    Node* b = Node::create();
    bone->addDisplay(a, 0);
    bone->addDisplay(b, 1);
    bone->changeDisplayWithIndex(1, true);
    EXPECT_EQ(bone->getDisplay(0), a);
    EXPECT_EQ(bone->getDisplay(1), b);
    EXPECT_EQ(bone->getDisplay(2), nullptr);
    EXPECT_EQ(bone->getDisplay(-1), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNode(), b);
    EXPECT_EQ(a->getParent(), nullptr);
}

}  // namespace
}  // namespace eng
