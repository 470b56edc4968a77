/*
 * Checks that getInstance() keeps handing out one object, and that peekInstance() gives null,
 * creating nothing, once it is dropped.
 */
#include <gtest/gtest.h>

#include "Classes/shell/GameApp.h"

TEST(GameAppInstanceTest, OneObjectUntilDroppedForTests) {
    GameApp* first = GameApp::getInstance();
    EXPECT_EQ(first, GameApp::getInstance());
    EXPECT_EQ(first, GameApp::peekInstance());
    GameApp::destroyInstanceForTests();
    EXPECT_EQ(nullptr, GameApp::peekInstance());
}
