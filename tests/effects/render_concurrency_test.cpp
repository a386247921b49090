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

bool samePixels(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, a.pixelCount() * sizeof(SxRgbaBytes)) == 0;
}

template <class Effect> class RenderConcurrency : public HeadlessFixture {
  protected:
    void run() {
        Effect effect;
        effect.backgroundImage = std::make_unique<SxImageRgbaBytes>(RandomImage(53, 41, 1));
        effect.borderImage = std::make_unique<SxImageRgbaBytes>(RandomImage(47, 37, 2));
        // Two preview sizes, so the preview's grain map is remade while the
        // full render reads its own; the full size is banded on the pool.
        const SxImageRgbaBytes previews[] = {RandomImage(120, 90, 3), RandomImage(90, 120, 4)};
        const SxImageRgbaBytes photo = RandomImage(700, 500, 5);
        const SxEllipse unused{};
        auto render = [&](const SxImageRgbaBytes& source, bool hiRes) {
            SxImageRgbaBytes image(source);
            effect.RenderEffect(&image, nullptr, float(std::max(image.width, image.height)) / 2024.0f, unused, 1,
                                1, hiRes, SxSize{double(image.width), double(image.height)});
            return image;
        };

        const SxImageRgbaBytes full = render(photo, true);
        const SxImageRgbaBytes previewAlone[] = {render(previews[0], false), render(previews[1], false)};
        for (int round = 0; round < 3; ++round) {
            std::unique_ptr<SxImageRgbaBytes> fullBeside;
            std::thread exportWorker([&] { fullBeside = std::make_unique<SxImageRgbaBytes>(render(photo, true)); });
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
