// Test-only capture of the process's standard output (file descriptor 1),
// where the bridge prints its failure texts.

#include "velkjni_tests_NativeOutput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "velkJni/jnicommon.h"

namespace {
int savedOutput = -1;
std::string capturePath;
}  // namespace

extern "C" JNIEXPORT void JNICALL Java_velkjni_tests_NativeOutput_begin(JNIEnv*, jclass)
{
    std::cout.flush();
    std::fflush(stdout);
    char name[] = "/tmp/velk_native_output.XXXXXX";
    const int file = mkstemp(name);
    if (file < 0) return;
    capturePath = name;
    savedOutput = dup(1);
    dup2(file, 1);
    close(file);
}

extern "C" JNIEXPORT jstring JNICALL Java_velkjni_tests_NativeOutput_end(JNIEnv* env, jclass)
{
    std::cout.flush();
    std::fflush(stdout);
    if (savedOutput < 0) return jni::newJString(env, "");
    dup2(savedOutput, 1);
    close(savedOutput);
    savedOutput = -1;
    std::ifstream in(capturePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::remove(capturePath.c_str());
    // Shown again, so the run's log keeps it.
    std::cout << text.str();
    std::cout.flush();
    return jni::newJString(env, text.str());
}
