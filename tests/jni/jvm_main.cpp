// One Java VM per process (JNI allows no second one): main creates it before the tests run.

#include <gtest/gtest.h>

#include "jvm.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (as the build does to register them) needs no VM.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (!jvm::create(VESKA_HOST_CLASSES_JAR)) return 1;
    return RUN_ALL_TESTS();
}
