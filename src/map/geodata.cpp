// The geodata store: local bake folders, the download cache with its manifest
// check, and gzip.
#include "map/geodata.h"
#include <chrono>

#include <zlib.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "config/config.h"
#include "platform/files.h"

Geo_Source geo_source_of(const Config& c) {
    Geo_Source s;
    s.data_url = c.custom_data_url;
    s.cache_dir = c.custom_cache_dir;
    s.timeout_s = c.custom_timeout_seconds;
    return s;
}

static bool geo_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

bool geo_rel_ok(std::string_view rel) {
    if (rel.empty() || rel.size() > 512) return false;
    size_t start = 0;
    for (;;) {
        size_t slash = rel.find('/', start);
        std::string_view name = rel.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (name.empty() || name == "." || name == "..") return false;
        for (char c : name)
            if (!geo_name_char(c)) return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string geo_safe(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        unsigned char c = (unsigned char)text[i];
        if (c < 0x80) {
            out += geo_name_char((char)c) ? (char)c : '_';
            continue;
        }
        // One "_" for the whole code point: skip its continuation bytes.
        out += '_';
        while (i + 1 < text.size() && ((unsigned char)text[i + 1] & 0xC0) == 0x80) i++;
    }
    return out;
}

static std::string_view strip_trailing_slashes(std::string_view s) {
    while (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return s;
}

// The folder of a local data location; false for a server URL or no location.
static bool geo_local_folder(const Geo_Source& src, std::string* folder) {
    std::string_view u = src.data_url;
    if (u.empty()) return false;
    if (u.substr(0, 7) == "file://") u = u.substr(7);
    else if (u.find("://") != std::string_view::npos) return false;
    std::string_view f = strip_trailing_slashes(u);
    *folder = f.empty() && !u.empty() ? "/" : std::string(f);
    return true;
}

// The cache folder and the version segment of a server location.
static bool geo_cache_root(const Geo_Source& src, std::string* root, std::string* version) {
    std::string folder;
    if (src.data_url.empty() || geo_local_folder(src, &folder)) return false;
    std::string_view url = strip_trailing_slashes(src.data_url);
    size_t slash = url.rfind('/');
    std::string v = geo_safe(slash == std::string_view::npos ? url : url.substr(slash + 1));
    if (v.empty() || v == "." || v == "..") return false;
    std::string_view dir = strip_trailing_slashes(src.cache_dir);
    *root = dir.empty() ? (src.cache_dir.empty() ? "." : "/") : std::string(dir);
    *version = v;
    return true;
}

bool geo_cache_path(const Geo_Source& src, std::string_view rel, std::string* out) {
    out->clear();
    std::string root, version;
    if (!geo_rel_ok(rel) || !geo_cache_root(src, &root, &version)) return false;
    *out = root + "/" + version + "/" + std::string(rel);
    return true;
}

namespace {
// The manifest comparison runs once per data location and cache folder in a
// process, at the first fetch, under the lock every fetch takes first. Should
// the manifest not come (the server out for a moment), it is asked for again
// at most once a minute, by a fetch that downloads anyway, one at a time and
// outside that lock: no fetch of a cached file waits on the network for it.
constexpr i64 GEO_RECHECK_NS = (i64)60 * 1000000000;
struct Index_Check {
    std::mutex lock;
    std::string key;          // "<data location>|<cache folder>" last fetched from
    bool compared = false;    // its manifest was compared
    bool rechecking = false;  // a fetch is asking for it again
    i64 tried_ns = 0;         // when it was last asked for (the retry clock)
};
Index_Check g_index_check;

i64 steady_now_ns() {
    return (i64)std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
std::atomic<Geo_Clock_Fn> g_clock{steady_now_ns};
}  // namespace

Geo_Clock_Fn geo_set_clock(Geo_Clock_Fn fn) { return g_clock.exchange(fn ? fn : steady_now_ns); }

void geo_index_check_reset() {
    std::lock_guard<std::mutex> guard(g_index_check.lock);
    g_index_check.key.clear();
    g_index_check.compared = g_index_check.rechecking = false;
    g_index_check.tried_ns = 0;
}

// Removes a file, or a folder with everything in it, whichever lies there.
static void remove_entry(const std::string& path) {
    if (path_is_link(path) || !path_is_dir(path)) file_delete(path);
    else dir_remove_tree(path);
}

// A download's work file is "<target>.part-" and six characters; a run that
// was stopped or crashed leaves it behind. A live download holds its file
// (file_create_held), so those no one holds are removed; folders are walked
// but links neither followed nor removed.
static bool is_work_name(std::string_view name) {
    size_t at = name.rfind(".part-");
    if (at == std::string_view::npos || at == 0 || name.size() - at != 12) return false;
    for (char c : name.substr(at + 6))
        if (!geo_name_char(c)) return false;
    return true;
}

static void remove_left_work_files(const std::string& folder, int depth) {
    std::vector<Dir_Entry> entries;
    if (depth > 8 || !dir_list(folder, &entries)) return;
    for (const Dir_Entry& e : entries) {
        if (e.is_link) continue;
        std::string path = folder + "/" + e.name;
        if (e.is_dir) remove_left_work_files(path, depth + 1);
        else if (e.is_file && is_work_name(e.name)) file_delete_unheld(path);
    }
}

// Compares the server's manifest with the cached one. True when the
// comparison ran; false when the manifest did not come or was not stored.
static bool geo_index_check(const Geo_Source& src, const std::string& root, const std::string& version) {
    std::string base = root + "/" + version;
    std::string m = base + "/manifest.json";
    std::string n = m + ".new";
    if (!dir_make_parent(n)) return false;
    std::string url = std::string(strip_trailing_slashes(src.data_url)) + "/manifest.json";
    if (http_get_to_file(url, n, src.timeout_s, (i64)GEO_MANIFEST_MAX_BYTES) != Fetch_Status::Ok) return false;
    std::string fresh;
    bool read = file_read_under(root, version + "/manifest.json.new", &fresh, GEO_MANIFEST_MAX_BYTES) == File_Read::Ok;
    file_delete(n);
    if (!read) return false;
    std::string old;
    if (file_read_under(root, version + "/manifest.json", &old, GEO_MANIFEST_MAX_BYTES) == File_Read::Ok && old == fresh)
        return true;
    // The indexes go before the new manifest is written: a run stopped in
    // between, or a write that fails, leaves the old manifest, and the next
    // run compares again, never pairing old indexes with the new manifest.
    for (const char* entry : {"tiles/13/idx", "postal", "towns", "towns-world.tsv.gz"})
        remove_entry(base + "/" + entry);
    return write_file_atomic(m, fresh);
}

// A fetch that goes to the server anyway asks for a manifest that did not
// come, a minute or more after it was last asked for, one fetch at a time.
static void geo_index_recheck(const Geo_Source& src, const std::string& key, const std::string& root,
                              const std::string& version) {
    {
        std::lock_guard<std::mutex> guard(g_index_check.lock);
        Index_Check& ic = g_index_check;
        if (ic.key != key || ic.compared || ic.rechecking || g_clock.load()() - ic.tried_ns < GEO_RECHECK_NS) return;
        ic.rechecking = true;
    }
    bool compared = geo_index_check(src, root, version);
    std::lock_guard<std::mutex> guard(g_index_check.lock);
    Index_Check& ic = g_index_check;
    if (ic.key != key || !ic.rechecking) return;
    ic.compared = compared;
    ic.rechecking = false;
    ic.tried_ns = g_clock.load()();
}

Fetch_Status geo_fetch(const Geo_Source& src, std::string_view rel_view, std::string* out, size_t max_bytes) {
    out->clear();
    if (src.data_url.empty() || !geo_rel_ok(rel_view)) return Fetch_Status::Failed;
    std::string rel(rel_view);
    std::string folder;
    if (geo_local_folder(src, &folder)) {
        File_Read r = file_read_under(folder, rel, out, max_bytes);
        if (r == File_Read::Ok) return Fetch_Status::Ok;
        return r == File_Read::Missing ? Fetch_Status::Not_Found : Fetch_Status::Failed;
    }
    std::string root, version;
    if (!geo_cache_root(src, &root, &version) || !url_split(src.data_url).ok) return Fetch_Status::Failed;
    const std::string key = src.data_url + "|" + src.cache_dir;
    {
        std::lock_guard<std::mutex> guard(g_index_check.lock);
        Index_Check& ic = g_index_check;
        if (ic.key != key) {
            ic.key = key;
            ic.rechecking = false;
            std::string base = root + "/" + version;
            if (!path_is_link(base)) remove_left_work_files(base, 0);
            ic.compared = geo_index_check(src, root, version);
            ic.tried_ns = g_clock.load()();
        }
    }
    std::string cached_rel = version + "/" + rel;
    File_Read r = file_read_under(root, cached_rel, out, max_bytes);
    if (r == File_Read::Ok) return Fetch_Status::Ok;
    // A file there that cannot be taken (too big, a link, no access) is not
    // downloaded over: it stays for the player to look at.
    if (r != File_Read::Missing) return Fetch_Status::Failed;
    geo_index_recheck(src, key, root, version);
    std::string path = root + "/" + cached_rel;
    if (!dir_make_parent(path)) return Fetch_Status::Failed;
    std::string url = std::string(strip_trailing_slashes(src.data_url)) + "/" + rel;
    Fetch_Status st = http_get_to_file(url, path, src.timeout_s, (i64)max_bytes);
    if (st != Fetch_Status::Ok) return st;
    return file_read_under(root, cached_rel, out, max_bytes) == File_Read::Ok ? Fetch_Status::Ok : Fetch_Status::Failed;
}

// gzip: the header by hand (so its limits are ours), the deflate stream by
// zlib, the trailer checked against the output.
bool geo_gunzip(std::string_view gz, std::string* out, size_t max_out) {
    out->clear();
    const u8* p = (const u8*)gz.data();
    size_t n = gz.size(), at = 10;
    if (n < 18 || p[0] != 0x1F || p[1] != 0x8B || p[2] != 8 || (p[3] & 0xE0) != 0) return false;
    u8 flags = p[3];
    if (flags & 4) {  // extra field
        if (n - at < 2) return false;
        size_t xlen = (size_t)p[at] | ((size_t)p[at + 1] << 8);
        at += 2;
        if (xlen > n - at) return false;
        at += xlen;
    }
    for (u8 bit : {(u8)8, (u8)16}) {  // file name, comment: zero-terminated, at most 1024 bytes
        if (!(flags & bit)) continue;
        size_t limit = std::min(n, at + 1025);
        const void* zero = at < limit ? memchr(p + at, 0, limit - at) : nullptr;
        if (!zero) return false;
        at = (size_t)((const u8*)zero - p) + 1;
    }
    if (flags & 2) at += 2;  // header CRC
    if (at > n || n - at < 8) return false;

    z_stream z = {};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    std::string buf;
    size_t used = 0;
    z.next_in = (Bytef*)(p + at);
    z.avail_in = (uInt)std::min<size_t>(n - at, 0x7FFFFFFF);
    int rc = Z_OK;
    while (rc == Z_OK) {
        if (used == buf.size()) {
            if (buf.size() >= max_out) break;
            buf.resize(std::min(max_out, std::max<size_t>(buf.size() * 2, 4096)));
        }
        z.next_out = (Bytef*)buf.data() + used;
        z.avail_out = (uInt)std::min<size_t>(buf.size() - used, 0x7FFFFFFF);
        uInt before = z.avail_out;
        rc = inflate(&z, Z_NO_FLUSH);
        used += before - z.avail_out;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream ends early
        if (rc == Z_BUF_ERROR && z.avail_out == 0) rc = Z_OK;
    }
    size_t consumed = (size_t)((const u8*)z.next_in - (p + at));
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return false;
    size_t tail = at + consumed;
    if (n - tail != 8) return false;  // a short trailer, or bytes after the member
    u32 crc = (u32)p[tail] | ((u32)p[tail + 1] << 8) | ((u32)p[tail + 2] << 16) | ((u32)p[tail + 3] << 24);
    u32 len = (u32)p[tail + 4] | ((u32)p[tail + 5] << 8) | ((u32)p[tail + 6] << 16) | ((u32)p[tail + 7] << 24);
    if (len != (u32)used || crc != (u32)crc32(0L, (const Bytef*)buf.data(), (uInt)used)) return false;
    buf.resize(used);
    buf.shrink_to_fit();
    *out = std::move(buf);
    return true;
}

std::string geo_gzip(std::string_view data) {
    z_stream z = {};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, (uLong)data.size()) + 32, '\0');
    z.next_in = (Bytef*)data.data();
    z.avail_in = (uInt)data.size();
    z.next_out = (Bytef*)out.data();
    z.avail_out = (uInt)out.size();
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}
