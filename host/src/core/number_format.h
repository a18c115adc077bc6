#pragma once
// The one way the host writes numbers as text. MString's `+ double` and the MEL interpreter both use it,
// because plug-ins splice ids and coordinates into MEL text and the text must read back exactly.

#include <string>

namespace loom {

// The fewest digits that read back to the same double. Magnitudes from 1e-4 up to 1e21 print as plain
// digits, whole numbers without a decimal point ("3", "-2", "100000", "0.1", "0.0001"); smaller and larger
// ones with an exponent ("-1.25e-07", "1e+21"). Negative zero prints "0". NaN and the infinities print
// "nan", "inf" and "-inf", which the MEL reader rejects.
std::string formatDouble(double value);

// The same rule for a float, shortest for the float itself (0.1f prints "0.1"). MString's `+ float` does
// not use this: it widens to double first, so that command texts match the host API's.
std::string formatFloat(float value);

}  // namespace loom
