// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing a photograph, the preview and full-resolution renders, their
// timing, the current effect and the Original button.
#include "DocumentTestSupport.h"

#include <algorithm>

namespace {

// Drives the render path from a written photograph to the shown image and checks each stage
// through the calls that recording effects keep. An intake first waits on the platform's clock,
// then prepares the preview copy and tells both effects the sizes, and after a second wait the
// current effect renders into a separate preview image that the host shows. Because that work is
// deferred, tests either move the clock by hand and run what is due, or drain the queue with
// runUntilIdle. Later tests start from a shown photograph and vary one thing: a full-resolution
// render, a parameter change, a switch of effect or the Original button.
struct PreviewCase {
    int photoW, photoH;
    // Expected size after scaling by the smaller of 800/photoW and 600/photoH. For 3000x4000 that
    // is min(0.267, 0.15), so 450x600; for 4000x2 it is 0.2, which leaves 0.4 of a row and is
    // raised to 1.
    int previewW, previewH;
};

class PreviewSizeTest : public DocumentFixture, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewSizeTest, FitsIntoTheBoxAndTellsEveryEffect) {
    const PreviewCase c = GetParam();
    loadAndShow(writePhoto("photo.png", c.photoW, c.photoH, /*flat=*/true));

    ASSERT_NE(doc().scaledCropPhoto, nullptr);
    EXPECT_EQ(doc().scaledCropPhoto->width, c.previewW);
    EXPECT_EQ(doc().scaledCropPhoto->height, c.previewH);
    EXPECT_EQ(doc().origWidth, c.photoW);
    EXPECT_EQ(doc().origHeight, c.photoH);

    // Both effects hear of the photograph, though one of them is not current, so that a later
    // switch finds it already knowing the sizes.
    for (RecordingEffect* effect : {tintaglow, antique}) {
        const auto changed = effect->callsNamed("PhotoChanged");
        ASSERT_EQ(changed.size(), 1u) << effect->getEffectName();
        EXPECT_EQ(changed[0]->photoSize.x, float(c.photoW));
        EXPECT_EQ(changed[0]->photoSize.y, float(c.photoH));
        EXPECT_EQ(changed[0]->previewSize.x, float(c.previewW));
        EXPECT_EQ(changed[0]->previewSize.y, float(c.previewH));
    }

    // Only the current effect renders, and it is told the preview's own size.
    EXPECT_TRUE(antique->callsNamed("Render").empty());
    const auto renders = tintaglow->callsNamed("Render");
    ASSERT_EQ(renders.size(), 1u);
    // Compared exactly, so the renderer must divide in float as here. The scale follows the longer
    // preview side: 800 / 2024 is about 0.395 for the first case, and the portrait case uses its
    // height of 600.
    EXPECT_EQ(renders[0]->docScale, float(std::max(c.previewW, c.previewH)) / 2024);
    EXPECT_FALSE(renders[0]->hiRes);
    EXPECT_EQ(renders[0]->piece, 1);
    EXPECT_EQ(renders[0]->totalPieces, 1);
    EXPECT_EQ(renders[0]->size.width, double(c.previewW));
    EXPECT_EQ(renders[0]->size.height, double(c.previewH));
    EXPECT_EQ(renders[0]->imageW, c.previewW);
    EXPECT_EQ(renders[0]->imageH, c.previewH);

    // The shown image is the render, and the preview copy was not rendered into.
    ASSERT_NE(host->image(), nullptr);
    EXPECT_TRUE(SamePixels(*host->image(), *doc().previewImage));
    EXPECT_FALSE(SamePixels(*doc().scaledCropPhoto, *doc().previewImage));
}

INSTANTIATE_TEST_SUITE_P(
    Photographs, PreviewSizeTest,
    ::testing::Values(PreviewCase{4000, 3000, 800, 600}, // reduced to the box exactly
                      PreviewCase{3000, 4000, 450, 600}, // portrait: fit rectangle (175, 0, 625, 600)
                      PreviewCase{400, 300, 800, 600},   // small photographs are enlarged
                      PreviewCase{1, 1, 600, 600},       // a single pixel fills the box's height
                      PreviewCase{4000, 2, 800, 1}),     // a thin strip keeps one row, not zero
    [](const ::testing::TestParamInfo<PreviewCase>& info) {
        // Gives names such as 4000x3000. GoogleTest requires unique names within a suite, so two
        // cases may not share a photograph size.
        return std::to_string(info.param.photoW) + "x" + std::to_string(info.param.photoH);
    });

using RenderDriverTest = DocumentFixture;

TEST_F(RenderDriverTest, PreparationAndFirstRenderAreDeferred) {
    ASSERT_TRUE(app->intake().loadImage(writePhoto("a.png", 40, 30)));

    // Just short of the 0.125 s that preparation waits; the next step of 0.005 s reaches it.
    platform->advanceClock(0.12);
    platform->runPending();
    EXPECT_EQ(doc().scaledCropPhoto, nullptr);
    EXPECT_TRUE(tintaglow->callsNamed("PhotoChanged").empty());

    platform->advanceClock(0.005);
    platform->runPending();
    ASSERT_NE(doc().scaledCropPhoto, nullptr);
    ASSERT_EQ(tintaglow->callsNamed("PhotoChanged").size(), 1u);
    // Preparation does not render by itself: the first render is queued as a second delayed step,
    // so nothing is shown yet.
    EXPECT_TRUE(tintaglow->callsNamed("Render").empty());
    EXPECT_EQ(host->image(), nullptr);

    // 0.075 as a float, widened: a hair later than 0.2 s in all.
    platform->advanceClock(0.075);
    platform->runPending();
    EXPECT_TRUE(tintaglow->callsNamed("Render").empty());
    platform->runUntilIdle();
    const auto renders = tintaglow->callsNamed("Render");
    ASSERT_EQ(renders.size(), 1u);
    // The delay is a float widened to double, about 0.075000003, which is why the render is still
    // pending at 0.2 s. Writing plain 0.075 here would expect a different time.
    EXPECT_DOUBLE_EQ(renders[0]->time, 0.125 + double(0.075f));
    EXPECT_NE(host->image(), nullptr);
}

TEST_F(RenderDriverTest, FullResolutionRenderIsOneCallAndLeavesThePreviewAlone) {
    loadAndShow(writePhoto("a.png", 400, 300));
    const TgDisplayImage shown = host->image();
    const sx::ImageRgbaBytes* preview = doc().previewImage.get();
    // Drops the calls made while the preview was prepared, so calls[0] below is the
    // full-resolution render.
    tintaglow->calls.clear();

    const std::unique_ptr<sx::ImageRgbaBytes> full = app->renderer().RenderHiResEffect();

    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, 400);
    EXPECT_EQ(full->height, 300);
    // Nothing to prepare before it or undo after it.
    ASSERT_EQ(tintaglow->callNames(), (std::vector<std::string>{"Render"}));
    const EffectCall& render = tintaglow->calls[0];
    EXPECT_TRUE(render.hiRes);
    EXPECT_EQ(render.docScale, 400.0f / 2024);
    EXPECT_EQ(render.size.width, 400.0);
    EXPECT_EQ(render.size.height, 300.0);
    EXPECT_EQ(render.imageW, 400);
    EXPECT_TRUE(antique->callsNamed("Render").empty());

    // Compares the image handle, not pixels: the host must still hold the very same image, and the
    // preview buffer must not have been reallocated.
    EXPECT_EQ(host->image(), shown);
    EXPECT_EQ(doc().previewImage.get(), preview);
    // The photograph itself is not rendered into.
    EXPECT_FALSE(SamePixels(*full, *doc().origPhoto));
    EXPECT_EQ(sx::ImageGetPixel(doc().origPhoto.get(), 3, 0).red, 21);
}

TEST_F(RenderDriverTest, ARenderConsumingThePhotographGivesTheSamePixelsAndLeavesNoneToRenderAgain) {
    loadAndShow(writePhoto("a.png", 400, 300));
    // The copying render has to come first, since the consuming one leaves origPhoto null.
    const std::unique_ptr<sx::ImageRgbaBytes> copied = app->renderer().RenderHiResEffect();
    const std::unique_ptr<sx::ImageRgbaBytes> consumed = app->renderer().RenderHiResEffectConsumingPhoto();
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(consumed, nullptr);
    EXPECT_TRUE(SamePixels(*copied, *consumed));
    EXPECT_EQ(doc().origPhoto, nullptr);
    EXPECT_EQ(app->renderer().RenderHiResEffect(), nullptr);
    const auto renders = tintaglow->callsNamed("Render");
    // Two, not three: the last request returned null without reaching the effect.
    EXPECT_EQ(std::count_if(renders.begin(), renders.end(), [](const EffectCall* c) { return c->hiRes; }), 2);
}

TEST_F(RenderDriverTest, FullResolutionRenderNeedsAPreparedPhotograph) {
    EXPECT_EQ(app->renderer().RenderHiResEffect(), nullptr);
    ASSERT_TRUE(app->intake().loadImage(writePhoto("a.png", 40, 30)));
    // The intake succeeded, but the clock has not moved, so the photograph is loaded and not yet
    // prepared.
    EXPECT_EQ(app->renderer().RenderHiResEffect(), nullptr) << "still waiting for its preparation";
    EXPECT_TRUE(tintaglow->callsNamed("Render").empty());
}

TEST_F(RenderDriverTest, ParameterChangesBeforeAnyPhotographRenderNothing) {
    // Covers both routes to a render, the immediate one and the delayed one behind handleOK;
    // draining the queue gives the delayed one its chance to run.
    tintaglow->render();
    tintaglow->handleOK();
    platform->runUntilIdle();
    EXPECT_TRUE(tintaglow->callsNamed("Render").empty());
    EXPECT_EQ(host->imageChanges, 0);
    EXPECT_EQ(doc().previewImage, nullptr);
}

TEST_F(RenderDriverTest, RenderNowOrOneEighthSecondLater) {
    loadAndShow(writePhoto("a.png", 40, 30));
    const double t0 = platform->now();

    tintaglow->render();
    // Checked without running the queue, because render() must act before it returns. Entry 0 is
    // the render made by loadAndShow.
    ASSERT_EQ(tintaglow->callsNamed("Render").size(), 2u);
    EXPECT_EQ(tintaglow->callsNamed("Render")[1]->time, t0);

    tintaglow->handleOK();
    // 0.1 s is inside the 0.125 s delay, so the count must stay at 2 until the queue is drained.
    platform->advanceClock(0.1);
    platform->runPending();
    EXPECT_EQ(tintaglow->callsNamed("Render").size(), 2u);
    platform->runUntilIdle();
    ASSERT_EQ(tintaglow->callsNamed("Render").size(), 3u);
    EXPECT_DOUBLE_EQ(tintaglow->callsNamed("Render")[2]->time, t0 + 0.125);

    // Cancelling queues no render either: the count is still 3 once the queue is empty.
    tintaglow->handleCancel();
    platform->runUntilIdle();
    EXPECT_EQ(tintaglow->callsNamed("Render").size(), 3u);
}

TEST_F(RenderDriverTest, SettingTheCurrentEffect) {
    loadAndShow(writePhoto("a.png", 40, 30));
    tintaglow->calls.clear();
    const int installs = host->panelInstalls;

    // Choosing the effect that is already current keeps its cached data, drops the other's and
    // installs the panel again, hence two installs after both calls.
    app->renderer().setActiveEffect(tintaglow);
    EXPECT_EQ(doc().currentEffect, 0);
    EXPECT_TRUE(tintaglow->callsNamed("DeleteCachedData").empty());
    EXPECT_EQ(antique->callsNamed("DeleteCachedData").size(), 1u);

    app->renderer().setActiveEffect(antique);
    EXPECT_EQ(doc().currentEffect, 1);
    EXPECT_EQ(tintaglow->callsNamed("DeleteCachedData").size(), 1u);
    EXPECT_EQ(antique->callsNamed("DeleteCachedData").size(), 1u);
    EXPECT_EQ(host->panelInstalls, installs + 2);
    EXPECT_TRUE(antique->callsNamed("Render").empty()) << "making an effect current does not render";

    app->renderer().redrawPreview();
    EXPECT_EQ(antique->callsNamed("Render").size(), 1u);
    EXPECT_TRUE(tintaglow->callsNamed("Render").empty());
}

TEST_F(RenderDriverTest, OriginalButtonShowsTheCopyAndRestoresTheRender) {
    loadAndShow(writePhoto("a.png", 40, 30));
    const TgDisplayImage render = host->image();

    app->renderer().showOriginal();
    ASSERT_NE(host->image(), render);
    EXPECT_TRUE(SamePixels(*host->image(), *doc().scaledCropPhoto));
    // A press released outside the button and pressed again.
    app->renderer().showOriginal();
    // One hide undoes two shows. The second show must not remember the displayed copy as the image
    // to restore, or the render would be lost.
    app->renderer().hideOriginal();
    EXPECT_EQ(host->image(), render);
}

TEST_F(RenderDriverTest, OriginalButtonWithoutAPreparedPhotographChangesNothing) {
    app->renderer().hideOriginal();
    app->renderer().showOriginal();
    app->renderer().hideOriginal();
    EXPECT_EQ(host->imageChanges, 0);
}

TEST_F(RenderDriverTest, TwoQuickIntakesPrepareTheLaterPhotograph) {
    ASSERT_TRUE(app->intake().loadImage(writePhoto("a.png", 40, 30)));
    // The second intake arrives while the first is still inside its 0.125 s wait.
    platform->advanceClock(0.05);
    ASSERT_TRUE(app->intake().loadImage(writePhoto("b.png", 30, 40)));
    platform->runUntilIdle();

    // The number of notifications is left open, but each must carry the later size. The widths
    // below tell the photographs apart too: 30x40 gives 450, whereas 40x30 would give 800.
    for (const EffectCall* changed : tintaglow->callsNamed("PhotoChanged")) {
        EXPECT_EQ(changed->photoSize.x, 30.0f);
        EXPECT_EQ(changed->photoSize.y, 40.0f);
    }
    EXPECT_EQ(doc().scaledCropPhoto->width, 450);
    EXPECT_EQ(doc().previewImage->width, 450);
    EXPECT_EQ(host->image()->width, 450);
}

} // namespace
