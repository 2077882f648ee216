// The page lists of the five treatment sections.
#pragma once

#include <span>

#include "page.h"

extern const std::span<const Page> hypnosis_pages;
extern const std::span<const Page> indirect_hypnotic_pages;
extern const std::span<const Page> kai_men_pages;
extern const std::span<const Page> standard_medical_pages;
extern const std::span<const Page> vitamin_pages;
