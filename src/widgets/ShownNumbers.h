#pragma once

#include "records/Encoders.h"

namespace orv {

// How the editors show times and fades: with the decimal separator of the user's locale.
NumberFormat shownNumberFormat();

}  // namespace orv
