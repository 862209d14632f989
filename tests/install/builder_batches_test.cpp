// The builder's road and green meshes, and the water preview: started only
// when there is water, taken over when done, dropped after a reset, and
// left wanted when no thread could start.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "config/config.h"
#include "install/builder.h"
#include "install/builder_batches.h"
#include "platform/threads.h"

namespace {

struct Builder_Batches : ::testing::Test {
    void SetUp() override { builder_reset(); }
    void TearDown() override {
        // A job still running may be using its own record, so it is destroyed only once done reads
        // 1. The pointer is cleared before the reset because builder_reset marks a job it still
        // finds there as stale, which would write to freed memory.
        if (builder.water_job) {
            while (builder.water_job->done.load() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            water_job_destroy(builder.water_job);
            builder.water_job = nullptr;
        }
        builder_reset();
    }
};

// The lake is put straight into the record, so its box is filled in by hand to match the points.
// The road runs from x 0 to 200, past the lake's 10 to 90 on both sides.
void add_lake() {
    Ed_Water_Area a;
    a.points = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    a.bbox_min = {10, 10};
    a.bbox_max = {90, 90};
    builder.water_areas.push_back(a);
    Ed_Road r;
    r.points = {{0, 0}, {200, 0}};
    r.width = 8;
    builder.roads.push_back(r);
}

void finish_water() {
    // Gives up after 5000 sleeps of at least 1 ms, so a job that never ends fails the checks that
    // follow. The result is taken over by the poll on this thread, not by the worker.
    for (int i = 0; i < 5000 && builder.water_job && builder.water_job->done.load() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    poll_water_job();
}

}  // namespace

TEST_F(Builder_Batches, RoadsAndGreensTakeTheirColours) {
    Ed_Road road;
    road.points = {{0, 0}, {100, 0}};
    road.width = 10;
    builder.roads = {road};
    Ed_Green forest, grass;
    forest.points = grass.points = {{0, 0}, {10, 0}, {10, 10}};
    forest.kind = (i32)Green_Kind::Forest;
    builder.greens = {forest, grass};
    builder.roads_dirty = builder.greens_dirty = true;
    builder_rebuild_batches();
    EXPECT_GT(builder.road_mesh.vertices, 0);
    // Each green is one triangle, so 3 + 3 vertices.
    EXPECT_EQ(builder.green_mesh.vertices, 6);
    EXPECT_FALSE(builder.roads_dirty || builder.greens_dirty);
    // No water: no preview, no water mesh.
    EXPECT_EQ(builder.water_job, nullptr);
    EXPECT_FALSE(builder.water_preview_dirty);
    EXPECT_EQ(builder.water_mesh.vertices, 0);
}

TEST_F(Builder_Batches, WaterPreviewIsAdoptedOrDroppedAfterAReset) {
    add_lake();
    builder.water_dirty = true;
    // A thread that cannot start leaves the preview wanted for the next frame.
    thread_start_refusals = 1;
    builder_rebuild_batches();
    thread_start_refusals = 0;
    EXPECT_EQ(builder.water_job, nullptr);
    EXPECT_TRUE(builder.water_preview_dirty);
    // water_dirty is not set again here: the wanted preview alone has to start the job.
    builder_rebuild_batches();
    ASSERT_NE(builder.water_job, nullptr);
    // Read once the job is running, so the one step counted below comes from taking over the
    // result.
    u64 version = builder.water_version;
    finish_water();
    EXPECT_EQ(builder.water_job, nullptr);
    EXPECT_GT(builder.water_mesh.vertices, 0);
    EXPECT_FALSE(builder.water_preview.land.empty());
    EXPECT_EQ(builder.water_version, version + 1);

    builder.water_dirty = true;
    builder_rebuild_batches();
    ASSERT_NE(builder.water_job, nullptr);
    builder_reset();
    // The reset raises the version itself, so it is read again afterwards. An equal number at the
    // end then shows that the stale result was dropped.
    version = builder.water_version;
    finish_water();
    EXPECT_EQ(builder.water_job, nullptr);
    EXPECT_EQ(builder.water_mesh.vertices, 0);
    EXPECT_EQ(builder.water_version, version);
}
