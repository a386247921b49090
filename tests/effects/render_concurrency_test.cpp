// SPDX-License-Identifier: GPL-3.0-or-later
// A preview render and a full-resolution render of one effect at the same
// time on two threads, as the desktop's export worker may run beside the
// main thread: each must give the bytes it gives alone. Each render owns
// its grain map and buffers, so neither can resize or overwrite the other's.
#include "Antique.h"
#include "EffectTestSupport.h"
#include "Tintaglow.h"
#include "rendering/rgba_test_util.h"

#include <cstring>
#include <thread>

namespace {

bool samePixels(const sx::ImageRgbaBytes& a, const sx::ImageRgbaBytes& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, a.pixelCount() * sizeof(sx::RgbaBytes)) == 0;
}

template <class Effect> class RenderConcurrency : public HeadlessFixture {
  protected:
    void run() {
        Effect effect;
        effect.backgroundImage = std::make_unique<sx::ImageRgbaBytes>(RandomImage(53, 41, 1));
        effect.borderImage = std::make_unique<sx::ImageRgbaBytes>(RandomImage(47, 37, 2));
        // Two preview sizes, so the preview's grain map is remade while the
        // full render reads its own; the full size is banded on the pool.
        const sx::ImageRgbaBytes previews[] = {RandomImage(120, 90, 3), RandomImage(90, 120, 4)};
        const sx::ImageRgbaBytes photo = RandomImage(700, 500, 5);
        const sx::Ellipse unused{};
        auto render = [&](const sx::ImageRgbaBytes& source, bool hiRes) {
            sx::ImageRgbaBytes image(source);
            effect.RenderEffect(&image, nullptr, float(std::max(image.width, image.height)) / 2024.0f, unused,
                                1, 1, hiRes, sx::Size{double(image.width), double(image.height)});
            return image;
        };

        const sx::ImageRgbaBytes full = render(photo, true);
        const sx::ImageRgbaBytes previewAlone[] = {render(previews[0], false), render(previews[1], false)};
        for (int round = 0; round < 3; ++round) {
            std::unique_ptr<sx::ImageRgbaBytes> fullBeside;
            std::thread exportWorker(
                [&] { fullBeside = std::make_unique<sx::ImageRgbaBytes>(render(photo, true)); });
            bool previewsSame = true;
            for (int step = 0; step < 8; ++step)
                previewsSame &= samePixels(render(previews[step % 2], false), previewAlone[step % 2]);
            exportWorker.join();
            EXPECT_TRUE(previewsSame) << "round " << round;
            EXPECT_TRUE(samePixels(*fullBeside, full)) << "round " << round;
        }
    }
};

using Effects = ::testing::Types<Tintaglow, Antique>;
class EffectNames {
  public:
    template <class T> static std::string GetName(int) {
        return std::is_same_v<T, Tintaglow> ? "Tintaglow" : "Antique";
    }
};
TYPED_TEST_SUITE(RenderConcurrency, Effects, EffectNames);

TYPED_TEST(RenderConcurrency, PreviewAndFullRenderBesideEachOtherGiveTheirBytesAlone) {
    this->run();
}

} // namespace
