// Fuzz target: any bytes as a reference picture file. A decoded picture
// holds its pixels, has no side above the limit and is no bigger than the
// file's own size; a refused one keeps no pixels, and a picture refused as
// too big really has too many pixels.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "editor/editor_ref.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    Ed_Ref_Job job;
    ed_ref_decode(std::string_view((const char*)data, size), &job);
    if (job.error > 3 || job.error == 1) abort();
    if (job.error != 0) {
        if (!job.pixels.empty()) abort();
        if (job.error == 3 && job.file_w * job.file_h <= ED_REF_PIXELS_MAX) abort();
        return 0;
    }
    if (job.width < 1 || job.height < 1 || std::max(job.width, job.height) > ED_REF_SIDE_MAX) abort();
    if (job.width > job.file_w || job.height > job.file_h) abort();
    if (job.pixels.size() != (size_t)job.width * (size_t)job.height * 4) abort();
    return 0;
}
