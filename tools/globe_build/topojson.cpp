/*
 * Decodes every arc of the topology to points first, then walks the land geometries and joins
 * those arcs into rings, rings into polygons. One Reader carries the decoded arcs, the caller's
 * output list and the error text through the walk, so the arcs must be read before a polygon is
 * added. The first failure sets the message and its false is passed straight up, ending the read.
 */
#include "globe_build/topojson.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace globe_build {

namespace {

using json = nlohmann::json;

// The member of an object, or nullptr when j is no object or lacks it.
const json* member(const json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

// Two finite numbers from the start of an array.
bool number_pair(const json* j, double* a, double* b) {
    if (!j || !j->is_array() || j->size() < 2 || !(*j)[0].is_number() || !(*j)[1].is_number()) return false;
    *a = (*j)[0].get<double>();
    *b = (*j)[1].get<double>();
    return std::isfinite(*a) && std::isfinite(*b);
}

// A quantised coordinate step: an integer that fits a long long.
bool step_of(const json& v, long long* out) {
    // Tested first because is_number_integer is true for unsigned values too, and one above
    // LLONG_MAX would turn negative in the cast.
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() > (unsigned long long)LLONG_MAX) return false;
        *out = (long long)v.get<unsigned long long>();
        return true;
    }
    // A number written with a fraction, such as 3.0, is parsed as floating point and refused here.
    if (!v.is_number_integer()) return false;
    *out = v.get<long long>();
    return true;
}

struct Reader {
    std::vector<std::vector<Pt>> arcs;
    std::vector<Polygon>* out;
    std::string* error;

    bool fail(const char* why) {
        *error = why;
        return false;
    }

    bool read_arcs(const json& topo) {
        double sx, sy, tx, ty;
        const json* transform = member(topo, "transform");
        if (!transform || !number_pair(member(*transform, "scale"), &sx, &sy) ||
            !number_pair(member(*transform, "translate"), &tx, &ty))
            return fail("no transform of two finite numbers for scale and translate");
        const json* all = member(topo, "arcs");
        if (!all || !all->is_array()) return fail("no arcs");
        for (const json& arc : *all) {
            if (!arc.is_array()) return fail("an arc that is not a list of positions");
            std::vector<Pt> pts;
            // Each position is a step from the one before, and the sums restart for each arc. With
            // scale 0.5 and translate -180, x steps 10 and 4 add up to 10 and 14, giving -175 and
            // -173.
            long long x = 0, y = 0;
            for (const json& p : arc) {
                long long dx, dy;
                if (!p.is_array() || p.size() < 2 || !step_of(p[0], &dx) || !step_of(p[1], &dy))
                    return fail("a position that is not two whole numbers");
                // The sums come from the file, and plain signed overflow would be undefined
                // behaviour.
                if (__builtin_add_overflow(x, dx, &x) || __builtin_add_overflow(y, dy, &y))
                    return fail("an arc whose coordinates overflow");
                const Pt q = {(double)x * sx + tx, (double)y * sy + ty};
                // A whole number that fits can still leave the range of a double once multiplied
                // by a large scale.
                if (!std::isfinite(q.x) || !std::isfinite(q.y)) return fail("an arc whose coordinates overflow");
                pts.push_back(q);
            }
            arcs.push_back(std::move(pts));
        }
        return true;
    }

    // A ring from a list of arc indexes; false for an index past the arcs.
    bool ring_of(const json& idx, Ring* ring) {
        if (!idx.is_array()) return fail("a ring that is not a list of arc indexes");
        const long long n = (long long)arcs.size();
        for (const json& v : idx) {
            long long i;
            // With 3 arcs the indexes -3 to 2 pass: -1 is arc 0 reversed and -3 is arc 2 reversed.
            if (!step_of(v, &i) || i >= n || i < -n) return fail("an arc index past the arcs");
            // A copy, since other rings may use the same arc and reversing it in place would turn
            // it for them too.
            std::vector<Pt> pts = arcs[(size_t)(i < 0 ? ~i : i)];
            if (i < 0) std::reverse(pts.begin(), pts.end());
            for (size_t k = 0; k < pts.size(); k++) {
                if (k == 0 && !ring->empty()) continue;  // shared with the previous arc's end
                ring->push_back(pts[k]);
            }
        }
        // Arcs A B C and C D A join to A B C D A, and the closing A goes to keep the ring open.
        // The size test keeps a lone point from being matched with itself.
        if (ring->size() > 1 && same(ring->front(), ring->back())) ring->pop_back();
        return true;
    }

    bool add_polygon(const json& rings) {
        if (!rings.is_array()) return fail("a polygon that is not a list of rings");
        Polygon poly;
        for (const json& r : rings) {
            Ring ring;
            if (!ring_of(r, &ring)) return false;
            if (ring.size() >= 3) poly.push_back(std::move(ring));
        }
        if (!poly.empty()) out->push_back(std::move(poly));
        return true;
    }
};

}  // namespace

bool topojson_land(std::string_view text, std::vector<Polygon>* out, std::string* error) {
    // A failure further on leaves the polygons added up to then in the list.
    out->clear();
    // With exceptions off, a syntax error gives a discarded value instead of a throw.
    const json topo = json::parse(text, nullptr, false);
    if (topo.is_discarded()) {
        *error = "not JSON";
        return false;
    }
    Reader r{{}, out, error};
    if (!r.read_arcs(topo)) return false;
    const json* geometries = member(topo, "objects");
    geometries = geometries ? member(*geometries, "land") : nullptr;
    geometries = geometries ? member(*geometries, "geometries") : nullptr;
    if (!geometries || !geometries->is_array()) return r.fail("no land geometries");
    for (const json& g : *geometries) {
        const json* type = member(g, "type");
        const json* arcs = member(g, "arcs");
        // A geometry without a type or arcs is passed over, as is one of another type below;
        // neither is an error.
        if (!type || !arcs) continue;
        if (*type == "Polygon" && !r.add_polygon(*arcs)) return false;
        if (*type == "MultiPolygon") {
            if (!arcs->is_array()) return r.fail("a multipolygon that is not a list of polygons");
            for (const json& p : *arcs)
                if (!r.add_polygon(p)) return false;
        }
    }
    return true;
}

}  // namespace globe_build
