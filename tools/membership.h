// The membership functions the course plots, as the lessons define them.
#pragma once

#include <cmath>

namespace talvo::tools::membership {

inline double triangular(double x, double a, double b, double c)
{
    if (x <= a || x >= c)
        return 0;
    return x <= b ? (x - a) / (b - a) : (c - x) / (c - b);
}

// Gamma: 0 up to a, then k(x-a)^2 / (1 + k(x-a)^2), rising towards 1.
inline double gamma(double x, double a, double k)
{
    if (x <= a)
        return 0;
    const double t = k * (x - a) * (x - a);
    return t / (1 + t);
}

// S function between a and c, with its crossover point b = (a + c) / 2.
inline double sFunction(double x, double a, double c)
{
    const double b = (a + c) / 2;
    if (x <= a)
        return 0;
    if (x <= b)
        return 2 * std::pow((x - a) / (c - a), 2);
    if (x <= c)
        return 1 - 2 * std::pow((x - c) / (c - a), 2);
    return 1;
}

inline double gaussian(double x, double m, double k)
{
    return std::exp(-k * (x - m) * (x - m));
}

inline double pseudoExponential(double x, double m, double k)
{
    return 1 / (1 + k * (x - m) * (x - m));
}

inline double trapezoidal(double x, double a, double b, double c, double d)
{
    if (x <= a || x >= d)
        return 0;
    if (x < b)
        return (x - a) / (b - a);
    if (x <= c)
        return 1;
    return (d - x) / (d - c);
}

// Piecewise linear through the points (xs[i], ys[i]), 0 outside them.
template <int N> double polyline(double x, const double (&xs)[N], const double (&ys)[N])
{
    if (x <= xs[0] || x >= xs[N - 1])
        return x == xs[0] ? ys[0] : x == xs[N - 1] ? ys[N - 1] : 0;
    for (int i = 1; i < N; ++i)
        if (x <= xs[i])
            return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    return 0;
}

} // namespace talvo::tools::membership
