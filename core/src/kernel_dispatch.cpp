// The choice of kernels: the vector ones where the processor runs them.
#include "qzt38/internal/kernels.h"

namespace qzt38::detail {

const Kernels& ActiveKernels() {
    static const Kernels* const active = VectorKernels() != nullptr ? VectorKernels() : &ScalarKernels();
    return *active;
}

}  // namespace qzt38::detail
