// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeadsUpDisplay.h"

#include <gtest/gtest.h>

namespace {

// Follows the display through one show and kill, with visibility and animation changing together.
// It is a child of the parent widget, so its geometry is compared with the parent's rect(), which
// has the same coordinates, before and after a resize.
TEST(HeadsUpDisplay, ShownCentredAndAnimatingOnlyBetweenShowAndKill) {
    QWidget window;
    window.resize(1000, 800);
    QWidget parent(&window);
    parent.resize(600, 400);
    window.show();
    HeadsUpDisplay hud(&parent);
    EXPECT_FALSE(hud.isVisible());
    EXPECT_FALSE(hud.isAnimating());

    hud.showHUD();
    EXPECT_TRUE(hud.isVisible());
    EXPECT_TRUE(hud.isAnimating());
    EXPECT_EQ(hud.geometry().center(), parent.rect().center());

    parent.resize(900, 700);
    EXPECT_EQ(hud.geometry().center(), parent.rect().center())
        << "stays centred when the window changes size";

    hud.killHUD();
    EXPECT_FALSE(hud.isVisible());
    EXPECT_FALSE(hud.isAnimating());
}

} // namespace
