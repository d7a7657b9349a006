#pragma once
// The input-output field's write back, apart from its widget: the text the
// field shows goes back into the fields of its one type in the row it shows.

#include "EditResult.h"

#include <string_view>

namespace dorvanel {

class TTelBase;

// `text` is what the field shows for row `row`: each value of the type
// `mask` names, followed by a line break (SplitLines gives its lines). With
// no field of the type, a text of more than that last break becomes a new
// field; otherwise each line goes into its own field in order, the lines
// beyond the last field join it (with CR LF), and fields beyond the last
// line are emptied. So one field takes the whole text.
//
// Ignored for a store that has not loaded, for no row (a negative one) and
// for a mask of other than one type, since which line belongs to which type
// is then unknown. NoRow for a row past the last; BadCode or BadValue for a
// field the store refuses, when nothing is written.
EditResult WriteBackText(TTelBase& store, int row, std::string_view mask, std::string_view text);

}  // namespace dorvanel
