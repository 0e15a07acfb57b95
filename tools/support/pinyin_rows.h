// The rows of the pinyin tables that the bar's users know, and the filings
// of polyphonic characters that make the generated tables meet them.
#pragma once
#include "tools/support/pinyin.h"

namespace assets {

const TableRows& known_table_rows();

}  // namespace assets
