// A stand-in for libFuzzer's main, so that every fuzz target also builds in
// the test configuration (any compiler, the test build's sanitizers) and runs
// under ctest: it hands the target an empty input, then each file named on
// the command line, or each regular file of a folder named there (sorted by
// name; a path that is not there is skipped: most targets have no
// regressions folder). Each input lies in a heap block of
// exactly its size, as libFuzzer hands it, so a read past its end is caught.
// A target that fails stops the run (abort, trap or a sanitizer report),
// which fails the test.
//
//   fuzz_TARGET [FILE_OR_FOLDER ...]
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool is_folder(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder's regular files, sorted; none when it is missing.
std::vector<std::string> folder_files(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = opendir(folder.c_str());
    if (!d) return out;
    while (const dirent* e = readdir(d)) {
        std::string path = folder + "/" + e->d_name;
        struct stat st {};
        if (e->d_name[0] != '.' && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(path);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

void run(const std::string& name, const uint8_t* bytes, size_t size) {
    std::fprintf(stderr, "fuzz input: %s (%zu bytes)\n", name.c_str(), size);
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size]);
    std::copy(bytes, bytes + size, copy.get());
    LLVMFuzzerTestOneInput(copy.get(), size);
}

bool run_file(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t buf[1 << 16];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    if (ok) run(path, bytes.data(), bytes.size());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Every input is found before the first runs: some targets work in a
    // folder of their own, where a relative path would lead elsewhere.
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        char* full = realpath(argv[i], nullptr);
        if (!full) continue;
        const std::string path = full;
        std::free(full);
        if (!is_folder(path)) {
            files.push_back(path);
            continue;
        }
        for (const std::string& f : folder_files(path)) files.push_back(f);
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    run("(empty)", nullptr, 0);
    for (const std::string& f : files) {
        if (!run_file(f)) {
            std::fprintf(stderr, "fuzz driver: cannot read %s\n", f.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "fuzz driver: %zu inputs passed\n", files.size() + 1);
    return 0;
}
