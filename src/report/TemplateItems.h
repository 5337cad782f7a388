#pragma once

// Reading the statements inside blocks and sections: the printed items
// (text, check, picture, rich, line, frame, use) and the bands of a section
// (header, group, detail, footer). Each keyword is read by an entry of a
// table of readers.

#include "report/TemplateModel.h"
#include "report/TemplateTokenizer.h"

#include <memory>

namespace vx9::report::reading {

// One item of a block (`inBlock`: its values may be $parameters) or of a band.
TemplateItem readItem(const Statement &st, bool inBlock);

// A band of `section`, put in its slot; a second band of one kind is refused.
std::shared_ptr<TemplateBand> readBand(const Statement &st, TemplateSection &section);

} // namespace vx9::report::reading
