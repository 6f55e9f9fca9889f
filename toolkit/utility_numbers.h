#pragma once
// Utility: small numbers, vectors and the parsing of numbers from text.
#include <limits>
#include <string_view>

#include "engine/core/math.h"

namespace plankrun::Utility {

// Marks a position that is not valid.
inline const engine::Vec3 InValidVector{std::numeric_limits<float>::lowest()};
// A place far outside any view.
inline const engine::Vec3 OffScreenPosition{-9999.0f, -9999.0f, -9999.0f};

// Ten times smaller than the bound IsZero tests against.
constexpr float Zero = 1e-6f;
bool IsZero(float value);

engine::Vec3 Vec2To3(engine::Vec2 v);
engine::Vec2 Vec3To2(engine::Vec2 v);

// "x,y" or "x,y,z" (later parts ignored). Throws std::invalid_argument for fewer than two parts or
// a part that is not a number.
engine::Vec3 Vector3FromString(std::string_view s);

// Decimal, with '.' as the separator whatever the locale; blanks around the number are allowed.
// Throw std::invalid_argument for anything else, std::out_of_range past the type's range. A float
// too small to hold ("1e-50") reads as 0 of its sign.
int ParseInt(std::string_view text);
float ParseFloat(std::string_view text);

}  // namespace plankrun::Utility
