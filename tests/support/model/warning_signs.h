// The warning signs that call for help at once, as every place that lists
// them must name them: the pages of both programs, the diary form of attacks,
// the two manual pages and the two manuals of the Windows package. Each place words the list its own way around
// these phrases, which the warning-sign test looks for word for word.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 7> warning_signs = {
    "sudden, worst-ever headache",
    "head injury",
    "new after 50",
    "getting worse",
    "late in or after pregnancy",
    "fever and a stiff neck or rash",
    // New: an aura the reader knows can bring some of these too.
    "new numbness, weakness, confusion, a fit or trouble speaking or seeing",
};

// The words that open a list of them.
inline constexpr std::string_view warning_signs_opening = "help at once";
