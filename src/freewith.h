// The deleter of the owning pointers for the C libraries' handles: each
// handle is freed by its library's own function, on every path.
#pragma once

template <auto fn>
struct freewith {
    template <typename T>
    void operator()(T *p) const { fn(p); }
};
