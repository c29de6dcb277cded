// A list of fixed capacity kept in place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>

namespace talvo::greenhouse {

// A list of at most N elements kept in place, so that a run of the routine
// allocates nothing however often it is repeated. QVarLengthArray would
// hold them in place as well, but past its capacity it quietly moves to the
// heap: here the capacities are the counts of the chart's fixed controls,
// and going past one is a fault in the drawing that must stop the program,
// not an allocation in every later run. Its size_t sizes also match the
// arrays and vectors it is used with.
template <typename T, std::size_t N> class lista_fija {
public:
    lista_fija() = default;
    lista_fija(std::initializer_list<T> valores)
    {
        for (const T &v : valores)
            push_back(v);
    }
    void push_back(const T &v)
    {
        if (n_ == N)
            std::abort(); // the capacities are those of the chart's fixed controls
        datos_[n_++] = v;
    }
    void clear() { n_ = 0; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    static constexpr std::size_t capacity() { return N; }
    T &operator[](std::size_t i) { return datos_[i]; }
    const T &operator[](std::size_t i) const { return datos_[i]; }
    T &back() { return datos_[n_ - 1]; }
    const T &back() const { return datos_[n_ - 1]; }
    T *begin() { return datos_.data(); }
    T *end() { return datos_.data() + n_; }
    const T *begin() const { return datos_.data(); }
    const T *end() const { return datos_.data() + n_; }

private:
    std::array<T, N> datos_{};
    std::size_t n_ = 0;
};

} // namespace talvo::greenhouse
