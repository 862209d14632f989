// Large buffers a fresh process fills at once (the obstacle grid, the water
// depth scratch): asking the system to back them with 2 MB pages makes their
// first touch fault once per 2 MB instead of once per 4 KB, which is most of
// what filling a fresh buffer costs. Only advice: where the system ignores it
// (other platforms, huge pages off) nothing else changes.
//
// Entry points: mem_advise_huge (a range already allocated, not yet touched),
// vec_assign_huge (std::vector::assign whose new storage gets the advice).
#pragma once
#include <cstddef>
#include <vector>
#include "core/base.h"

// Buffers smaller than this are left alone: they cannot hold a whole 2 MB page.
constexpr size_t MEM_HUGE_MIN = (size_t)4 << 20;

// Advises the whole 2 MB pages inside [p, p + bytes); ignored below MEM_HUGE_MIN.
void mem_advise_huge(const void* p, size_t bytes);

// v->assign(n, value), except that storage it must allocate anew is advised
// before it is filled. Capacity already enough is reused as assign reuses it.
template <typename T>
void vec_assign_huge(std::vector<T>* v, size_t n, const T& value) {
    if (v->capacity() < n && n * sizeof(T) >= MEM_HUGE_MIN) {
        std::vector<T>().swap(*v);
        v->reserve(n);
        mem_advise_huge(v->data(), n * sizeof(T));
    }
    v->assign(n, value);
}
