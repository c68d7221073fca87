// The statuses of the C interface that are neither a result nor a refusal, as
// Python exceptions.
#pragma once

#include "qzt38/qzt38.h"

namespace qzt38::python {

// Raises MemoryError for QZT38_OUT_OF_MEMORY and OverflowError for
// QZT38_TOO_LARGE. Any other status here is a fault of this module's calls
// and raises SystemError naming it. With the GIL held.
[[noreturn]] void ThrowStatus(qzt38_status status);

}  // namespace qzt38::python
