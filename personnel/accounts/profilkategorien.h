#pragma once
#include <array>

// The categories of a CV stage, in the order of the window's list. Header only: the
// demo data write the same texts.
namespace zy::profil {

inline constexpr std::array<const char *, 12> kKategorien{
    "Ausbildung (Schule)", "Ausbildung (Hochschule)", "Ausbildung (Beruf)", "Weiterbildung",
    "Fortbildung",         "Umschulung",              "Erwerbstätigkeit",   "Arbeitsuchend",
    "Wehr-/Ersatzdienst",  "Kindeserziehung",         "Rente",              "Sonstiges"};

} // namespace zy::profil
