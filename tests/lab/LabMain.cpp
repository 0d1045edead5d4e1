// The main of every lab test program: GoogleTest's, with the guest check first.
#include <gtest/gtest.h>

#include "LabGuest.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new lab::GuestEnvironment);
    return RUN_ALL_TESTS();
}
