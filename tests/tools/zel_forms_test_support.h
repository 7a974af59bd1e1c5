// The fixture of the tests that run forms with a TForm root: the host, with TForm known to the
// reader, and a folder of the test's own.
#pragma once

#include "platform/classreg.h"
#include "platform/forms.h"
#include "zel_test_support.h"

namespace zel_test {

class TFormTest : public ::testing::Test {
protected:
    // Until the host registers TForm with the reader itself, the tests do, and take it back.
    static void SetUpTestSuite() {
        zelHostInitialization();
        FRegisteredForm = !GetClass("TForm");
        if (FRegisteredForm) RegisterClass(TForm::StaticClass());
    }
    static void TearDownTestSuite() {
        if (FRegisteredForm) UnRegisterClass(TForm::StaticClass());
    }

    TTempDir FDir;

private:
    static inline bool FRegisteredForm = false;
};

}  // namespace zel_test
