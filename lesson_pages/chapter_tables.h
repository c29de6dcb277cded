// The page tables of the seven chapters (pages 8 to 150).
#pragma once

#include "page_steps.h"

#include <map>
#include <vector>

namespace talvo::lesson_pages {

// Page 10's portrait and its caption.
extern const char *const kRetrato;
extern const char *const kRetratoTooltip;

const std::map<int, std::vector<Step>> &chapterTables();

} // namespace talvo::lesson_pages
