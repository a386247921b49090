// SPDX-License-Identifier: GPL-3.0-or-later
#include "SxAgedPhoto.h"
#include "SxEllipse.h"
#include "SxEllipseReference.h"
#include "rgba_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

sx::Ellipse MakeEllipse(sx::Point center, sx::Point radius, double angle = 0.0, double innerRadius = 0.0) {
    sx::Ellipse e{};
    e.center = center;
    e.radius = radius;
    e.angle = angle;
    e.innerRadius = innerRadius;
    e.flag = false;
    return e;
}

uint8_t MaskByte(const sx::ImageGreyBytes& map, int x, int y) {
    return sx::GreyRow(&map, y)[x];
}

TEST(EllipsePrepare, FillsTheDerivedFields) {
    sx::Ellipse e = MakeEllipse({3, 4}, {2, 8}, 0.5);
    sx::EllipsePrepare(e);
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
    sx::Ellipse e = MakeEllipse({5, 5}, {2, 1}, std::numbers::pi / 2);
    sx::EllipsePrepare(e);
    EXPECT_NEAR(sx::EllipseDistance(e, {5, 6}), 0.5, 1e-12);
    EXPECT_NEAR(sx::EllipseDistance(e, {6, 5}), 1.0, 1e-12);
    EXPECT_EQ(sx::EllipseDistance(e, {5, 5}), 0.0);

    sx::Ellipse level = MakeEllipse({5, 5}, {2, 1});
    sx::EllipsePrepare(level);
    EXPECT_EQ(sx::EllipseDistance(level, {6, 5}), 0.5);
    EXPECT_EQ(sx::EllipseDistance(level, {5, 6}), 1.0);
}

struct MaskCase {
    const char* name;
    sx::Ellipse ellipse;
    int width, height, x, y;
    uint8_t plain, inverted;
};

class EllipseMaskPixel : public ::testing::TestWithParam<MaskCase> {};

TEST_P(EllipseMaskPixel, PlainAndInverted) {
    const MaskCase c = GetParam();
    sx::ImageGreyBytes map(c.width, c.height);
    sx::Ellipse e = c.ellipse;
    sx::EllipseDrawMask(e, map, false);
    EXPECT_EQ(MaskByte(map, c.x, c.y), c.plain);
    sx::EllipseDrawMask(e, map, true);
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
        sx::Ellipse e = MakeEllipse({13.25f, 7.5f}, {11.0f, 6.5f}, angle, inner);
        sx::ImageGreyBytes map(29, 17);
        sx::EllipseDrawMask(e, map, true);
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                const double d = sx::EllipseDistance(e, {float(x), float(y)});
                float t = float((d - inner) / (1.0 - inner));
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                const float s = 1.0f - (t * t) * (3.0f - 2.0f * t);
                ASSERT_EQ(MaskByte(map, x, y), uint8_t(int(s * 255.0f)))
                    << x << "," << y << " angle " << angle << " core " << inner;
            }
    }
}

// The tuned mask (shared terms, mirrored rows and columns, SIMD) against the
// per-pixel reference, plain and inverted, on 1, 2 and 3 threads (a job is
// split only where each band gets 32768 pixels, so the larger maps matter:
// the centred ones compute about half their rows, then copy the rest).
struct ReferenceCase {
    std::string name;
    int width, height;
    sx::Ellipse ellipse;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class EllipseMaskMatchesReference : public ThreadCount,
                                    public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(EllipseMaskMatchesReference, ByteForByte) {
    const ReferenceCase& c = GetParam();
    for (const int threads : {1, 2, 3}) {
        sx::ParallelSetThreadCount(threads);
        for (const bool invert : {false, true}) {
            sx::ImageGreyBytes fast(c.width, c.height), plain(c.width, c.height);
            FillRandom(&fast, 1);
            sx::Ellipse e = c.ellipse, r = c.ellipse;
            sx::EllipseDrawMask(e, fast, invert);
            sx::EllipseDrawMaskReference(r, plain, invert);
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(MaskByte(fast, x, y), MaskByte(plain, x, y))
                        << "(" << x << ", " << y << ") invert " << invert << " threads " << threads;
        }
    }
}

std::vector<ReferenceCase> ReferenceCases() {
    std::vector<ReferenceCase> cases;
    auto add = [&](std::string name, int w, int h, sx::Ellipse e) {
        cases.push_back({std::move(name), w, h, e});
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The vignettes: centred, all parities of width and height (half-integer
    // centres mirror too), wide and narrow fades, no core and a core.
    const int sizes[][2] = {{1, 1},  {2, 3},  {7, 5},     {16, 16},  {17, 33},
                            {40, 1}, {1, 40}, {601, 451}, {520, 390}};
    for (const auto [w, h] : sizes)
        for (const float fade : {0.0f, 0.5f, 1.0f}) {
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            const std::string f = std::to_string(int(fade * 10));
            add("Vignette" + size + "Fade" + f, w, h,
                sx::AgedPhotoVignetteEllipse(fade, w, h, 1, 1, sx::Size{0, 0}));
            sx::Ellipse core = sx::AgedPhotoVignetteEllipse(fade, w, h, 1, 1, sx::Size{0, 0});
            core.innerRadius = 0.3;
            add("Core" + size + "Fade" + f, w, h, core);
        }
    // The four quadrant pieces of an odd-sized and an even-sized picture:
    // their centres sit near a corner, mostly without mirrors.
    for (const auto& [W, H] : {std::pair{801, 599}, std::pair{640, 480}})
        for (int piece = 1; piece <= 4; ++piece) {
            const int w = (W + 1) / 2 + 7, h = (H + 1) / 2 + 7; // pieces overlap a little
            add("Quadrant" + std::to_string(W) + "Piece" + std::to_string(piece), w, h,
                sx::AgedPhotoVignetteEllipse(0.4f, w, h, piece, 4, sx::Size{double(W), double(H)}));
        }
    // Off-image, fractional and half-integer centres, unequal radii, cores.
    add("OffImageCentre", 97, 61, MakeEllipse({-30.0f, 90.0f}, {80.0f, 50.0f}));
    add("FractionalCentre", 95, 64, MakeEllipse({13.25f, 31.75f}, {30.0f, 20.0f}, 0.0, 0.5));
    add("HalfIntegerCentre", 90, 65, MakeEllipse({20.5f, 40.5f}, {25.0f, 60.0f}, 0.0, 0.1));
    add("CentreOnLastPixel", 64, 48, MakeEllipse({63.0f, 47.0f}, {40.0f, 40.0f}));
    add("TinyRadius", 33, 33, MakeEllipse({16.0f, 16.0f}, {0.75f, 3.0f}));
    add("NegativeRadius", 33, 20, MakeEllipse({16.0f, 10.0f}, {-12.0f, 8.0f}, 0.0, 0.2));
    add("Rotated", 70, 50, MakeEllipse({35.0f, 25.0f}, {30.0f, 12.0f}, 0.3, 0.2));
    // Inputs no caller builds: the bytes stay those of the formula.
    add("ZeroRadius", 21, 19, MakeEllipse({10.0f, 9.0f}, {0.0f, 0.0f}));
    add("InnerRadiusOne", 21, 19, MakeEllipse({10.0f, 9.0f}, {6.0f, 6.0f}, 0.0, 1.0));
    add("InnerRadiusAboveOne", 21, 19, MakeEllipse({10.0f, 9.0f}, {6.0f, 6.0f}, 0.0, 1.5));
    add("NaNCentre", 21, 19, MakeEllipse({nan, 9.0f}, {6.0f, 6.0f}));
    add("NaNRadius", 21, 19, MakeEllipse({10.0f, 9.0f}, {6.0f, nan}));
    add("NaNAngle", 21, 19,
        MakeEllipse({10.0f, 9.0f}, {6.0f, 6.0f}, std::numeric_limits<double>::quiet_NaN()));
    add("InfiniteCentre", 21, 19, MakeEllipse({std::numeric_limits<float>::infinity(), 9.0f}, {6.0f, 6.0f}));
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, EllipseMaskMatchesReference, ::testing::ValuesIn(ReferenceCases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

} // namespace
