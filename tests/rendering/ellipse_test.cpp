#include "SxEllipse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

SxEllipse MakeEllipse(SxPoint center, SxPoint radius, double angle = 0.0, double innerRadius = 0.0) {
    SxEllipse e{};
    e.center = center;
    e.radius = radius;
    e.angle = angle;
    e.innerRadius = innerRadius;
    e.flag = false;
    return e;
}

uint8_t MaskByte(const SxImageGreyBytes& map, int x, int y) {
    return SxGreyRow(&map, y)[x];
}

TEST(EllipsePrepare, FillsTheDerivedFields) {
    SxEllipse e = MakeEllipse({3, 4}, {2, 8}, 0.5);
    SxEllipsePrepare(e);
    EXPECT_EQ(e.forwardCos, std::cos(0.5));
    EXPECT_EQ(e.forwardSin, std::sin(0.5));
    EXPECT_EQ(e.backwardCos, std::cos(0.5));
    EXPECT_EQ(e.backwardSin, -std::sin(0.5));
    EXPECT_EQ(e.invRadiusX, 0.5);
    EXPECT_EQ(e.invRadiusY, 0.125);
    EXPECT_EQ(e.xAxis.x, float(std::cos(0.5)));
    EXPECT_EQ(e.xAxis.y, float(std::sin(0.5)));
    EXPECT_EQ(e.yAxis.x, -float(std::sin(0.5)));
    EXPECT_EQ(e.yAxis.y, float(std::cos(0.5)));
}

TEST(EllipseDistance, RotationTurnsTheAxes) {
    // Radius (2, 1) turned by a quarter: the long axis now runs down the rows.
    SxEllipse e = MakeEllipse({5, 5}, {2, 1}, std::numbers::pi / 2);
    SxEllipsePrepare(e);
    EXPECT_NEAR(SxEllipseDistance(e, {5, 6}), 0.5, 1e-12);
    EXPECT_NEAR(SxEllipseDistance(e, {6, 5}), 1.0, 1e-12);
    EXPECT_EQ(SxEllipseDistance(e, {5, 5}), 0.0);

    SxEllipse level = MakeEllipse({5, 5}, {2, 1});
    SxEllipsePrepare(level);
    EXPECT_EQ(SxEllipseDistance(level, {6, 5}), 0.5);
    EXPECT_EQ(SxEllipseDistance(level, {5, 6}), 1.0);
}

struct MaskCase {
    const char* name;
    SxEllipse ellipse;
    int width, height, x, y;
    uint8_t plain, inverted;
};

class EllipseMaskPixel : public ::testing::TestWithParam<MaskCase> {};

TEST_P(EllipseMaskPixel, PlainAndInverted) {
    const MaskCase c = GetParam();
    SxImageGreyBytes map(c.width, c.height);
    SxEllipse e = c.ellipse;
    SxEllipseDrawMask(e, map, false);
    EXPECT_EQ(MaskByte(map, c.x, c.y), c.plain);
    SxEllipseDrawMask(e, map, true);
    EXPECT_EQ(MaskByte(map, c.x, c.y), c.inverted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EllipseMaskPixel,
    ::testing::Values(
        // d = sqrt(0.5), s = 0.7929: 202.2 and 52.8, both truncated.
        MaskCase{"OnePixelMap", MakeEllipse({0.5f, 0.5f}, {1, 1}), 1, 1, 0, 0, 202, 52},
        MaskCase{"AtTheCentre", MakeEllipse({2, 2}, {2, 2}), 5, 5, 2, 2, 0, 255},
        MaskCase{"OnTheEllipse", MakeEllipse({2, 2}, {2, 2}), 5, 5, 4, 2, 255, 0},
        MaskCase{"Outside", MakeEllipse({2, 2}, {2, 2}), 5, 5, 4, 4, 255, 0},
        // Flat core up to innerRadius 0.5; d = 0.75 is halfway through the falloff.
        MaskCase{"InsideFlatCore", MakeEllipse({4, 4}, {4, 4}, 0.0, 0.5), 9, 9, 6, 4, 0, 255},
        MaskCase{"HalfwayThroughFalloff", MakeEllipse({4, 4}, {4, 4}, 0.0, 0.5), 9, 9, 7, 4, 127, 127}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

TEST(EllipseMask, EveryByteFollowsTheSmoothstepOfTheDistance) {
    // Off-centre ellipses, rotated and not (unrotated ones take the
    // tabulated path), with a core and without (the vignettes' case): the
    // map against the falloff worked per pixel from the distance.
    const struct { double angle, inner; } shapes[] = {{0.3, 0.2}, {0.0, 0.2}, {0.0, 0.0}};
    for (const auto [angle, inner] : shapes) {
        SxEllipse e = MakeEllipse({13.25f, 7.5f}, {11.0f, 6.5f}, angle, inner);
        SxImageGreyBytes map(29, 17);
        SxEllipseDrawMask(e, map, true);
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                const double d = SxEllipseDistance(e, {float(x), float(y)});
                float t = float((d - inner) / (1.0 - inner));
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                const float s = 1.0f - (t * t) * (3.0f - 2.0f * t);
                ASSERT_EQ(MaskByte(map, x, y), uint8_t(int(s * 255.0f)))
                    << x << "," << y << " angle " << angle << " core " << inner;
            }
    }
}

} // namespace
