// The library the phone's VM loads: its JNI_OnLoad must be accepted and bind the saved-photo
// native of the host's ImagePicker.

#include <gtest/gtest.h>

#include "jvm.h"

namespace {

TEST(PhoneLibrary, LoadingItBindsTheSavedPhotoNative) {
    JNIEnv* env = jvm::env();
    ASSERT_NE(env, nullptr);
    jclass picker = env->FindClass("org/veskaband/host/ImagePicker");
    ASSERT_NE(picker, nullptr);
    env->UnregisterNatives(picker);
    env->DeleteLocalRef(picker);

    jvm::callVoid("org/veskaband/host/ImagePicker", "imageSaved", "(Ljava/lang/String;)V", nullptr);
    EXPECT_EQ(jvm::pendingException(), "java.lang.UnsatisfiedLinkError");

    jstring path = jvm::newString(u"" VESKA_PHONE_LIBRARY);
    jvm::callVoid("java/lang/System", "load", "(Ljava/lang/String;)V", path);
    env->DeleteLocalRef(path);
    ASSERT_EQ(jvm::pendingException(), "");

    jvm::callVoid("org/veskaband/host/ImagePicker", "imageSaved", "(Ljava/lang/String;)V", nullptr);
    EXPECT_EQ(jvm::pendingException(), "");
}

}  // namespace
