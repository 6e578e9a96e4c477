/*
 * Holds the two fixed failure texts and prints an engine exception's stack to standard output,
 * flushing it at once.
 */
#include "velkJni/jni_export_guard.h"

namespace jni {

const char* const OUT_OF_MEMORY_MESSAGE = "There is not enough memory to finish the operation.";
const char* const UNKNOWN_ERROR_MESSAGE = "Unknown error in the native library.";

void printFailure(const kvr_exception& failure)
{
    failure.dumpStack(std::cout);
    std::cout.flush();
}

}  // namespace jni
