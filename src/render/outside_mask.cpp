/*
 * Swaps the mask texture held in the shared batches record: setting a mask first releases the old
 * one, then uploads the new bytes and stores the box they cover.
 */
#include "render/outside_mask.h"

#include "render/batches.h"
#include "render/gfx.h"

void outside_mask_release() {
    if (batches.out_mask) gpu_destroy_view(batches.out_mask);
    if (batches.out_mask_img) gpu_destroy_image(batches.out_mask_img);
    batches.out_mask = 0;
    batches.out_mask_img = 0;
}

void outside_mask_set(std::span<const u8> bytes, i64 cols, i64 rows, const f32 rect[4]) {
    outside_mask_release();
    // The old mask is already gone here, so rejected input leaves no mask instead of a stale one.
    if (!gpu_valid() || cols <= 0 || rows <= 0 || (i64)bytes.size() < cols * rows) return;
    Gpu_Image_Desc d;
    d.width = (i32)cols;
    d.height = (i32)rows;
    d.format = Gpu_Pixel_Format::R8;
    d.data[0] = {bytes.data(), (size_t)(cols * rows)};
    d.label = "outside_mask";
    batches.out_mask_img = gpu_make_image(d);
    Gpu_View_Desc v;
    v.image = batches.out_mask_img;
    batches.out_mask = gpu_make_view(v);
    for (int i = 0; i < 4; ++i) batches.out_rect[i] = rect[i];
}
