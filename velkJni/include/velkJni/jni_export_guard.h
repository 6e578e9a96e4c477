#pragma once
// The one guard around the body of every native method: no C++ exception and
// no pending Java exception ever leaves the bridge. Every failure reaches the
// export's own failure channel as a kvr_exception.

#include <jni.h>

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "kelvra/kvr_exception.h"
#include "velkJni/jnicommon.h"

namespace jni {

// Texts of failures that are not the engine's own exception.
extern const char* const OUT_OF_MEMORY_MESSAGE;
extern const char* const UNKNOWN_ERROR_MESSAGE;

// Prints the exception's context stack to standard output: the failure channel
// of exports that answer null, false or -1.
void printFailure(const kvr_exception& failure);

// Runs body(); turns whatever it throws into a kvr_exception handed to
// onFailure, whose answer is returned. A Java exception left pending by the
// body is cleared and reported the same way. Should onFailure itself fail,
// its text is printed and a value-initialised result returned.
template <class Body, class OnFailure>
auto guardExport(JNIEnv* env, Body&& body, OnFailure&& onFailure) -> decltype(body())
{
    using Result = decltype(body());
    // The outer catch holds when even reporting fails (memory exhausted while
    // copying a message): it allocates nothing.
    try {
        kvr_exception failure("");
        try {
            if constexpr (std::is_void_v<Result>) {
                body();
                if (env == nullptr || !env->ExceptionCheck()) return;
            } else {
                Result result = body();
                if (env == nullptr || !env->ExceptionCheck()) return result;
            }
            failure = kvr_exception("Java exception left pending: " + takeJavaException(env));
        } catch (const kvr_exception& e) {
            failure = e;
        } catch (const std::bad_alloc&) {
            failure = kvr_exception(OUT_OF_MEMORY_MESSAGE);
        } catch (const std::exception& e) {
            failure = kvr_exception(e.what());
        } catch (...) {
            failure = kvr_exception(UNKNOWN_ERROR_MESSAGE);
        }
        if (env != nullptr) env->ExceptionClear();
        try {
            if constexpr (std::is_void_v<Result>) {
                onFailure(failure);
                if (env != nullptr) env->ExceptionClear();
                return;
            } else {
                Result result = onFailure(failure);
                if (env != nullptr) env->ExceptionClear();
                return result;
            }
        } catch (const std::exception& e) {
            std::cout << e.what() << std::endl;
        } catch (...) {
            std::cout << UNKNOWN_ERROR_MESSAGE << std::endl;
        }
    } catch (...) {
    }
    if (env != nullptr) env->ExceptionClear();
    if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace jni
