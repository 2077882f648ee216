// The four pages of the summary chapter.
#pragma once

#include <span>

#include "page.h"

extern const std::span<const Page> summary_pages;
