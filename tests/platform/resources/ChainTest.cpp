/*
 * Checks the order in which modules are searched for a resource: the application's module first,
 * then the joined extension modules in the order they joined. The fixture registers a client
 * module that has its own dialog 130 and makes sure the library is in the chain. The tests then
 * vary the client's role and see which module answers. Dialog 131 is the one the client lacks, so
 * it shows the fallback to the library.
 */
#include <gtest/gtest.h>

#include "LibraryResource.h"
#include "windows/DialogTemplate.h"

extern const unsigned char kClientRes[];
extern const std::size_t kClientResSize;

using namespace tessak::platform;

namespace {

std::string CaptionOf130(HINSTANCE module) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(130), RT_DIALOG);
    if (found == nullptr) return "<none>";
    const auto dialog = ParseDialogTemplate(LockResource(LoadResource(module, found)),
                                            SizeofResource(module, found));
    return dialog ? dialog->caption : "<bad>";
}

// The chain is process-wide: each case puts back what it changed.
class ResourceChain : public ::testing::Test {
protected:
    void SetUp() override {
        client = RegisterResourceModule(kClientRes, kClientResSize, "client.exe");
        ASSERT_NE(client, nullptr);
        JoinResourceChain(LibraryResourceModule());
    }
    // The client stops being the application's module before it is unregistered, so the chain
    // never refers to a module that is gone.
    void TearDown() override {
        SetApplicationResourceModule(nullptr);
        UnregisterResourceModule(client);
    }
    HINSTANCE client = nullptr;
};

TEST_F(ResourceChain, WithoutItsOwnTemplateTheClientGetsTheLibrarys) {
    HINSTANCE found = FindResourceModuleInChain(MAKEINTRESOURCEA(130), RT_DIALOG);
    EXPECT_EQ(found, LibraryResourceModule());
    EXPECT_EQ(CaptionOf130(found), "");
    EXPECT_EQ(FindResourceModuleInChain(MAKEINTRESOURCEA(135), RT_MENU), LibraryResourceModule());
}

TEST_F(ResourceChain, TheClientsOwnTemplateWins) {
    SetApplicationResourceModule(client);
    HINSTANCE found = FindResourceModuleInChain(MAKEINTRESOURCEA(130), RT_DIALOG);
    EXPECT_EQ(found, client);
    EXPECT_EQ(CaptionOf130(found), "Client chart");
    EXPECT_EQ(CaptionOf130(nullptr), "Client chart") << "a null module is the application's";
    // What the client lacks still comes from the library.
    EXPECT_EQ(FindResourceModuleInChain(MAKEINTRESOURCEA(131), RT_DIALOG), LibraryResourceModule());
}

TEST_F(ResourceChain, ALibraryThatLeftIsNoLongerSearched) {
    // SetUp joins the library for each case and TearDown doesn't remove it, so in a shared process
    // this one call must undo repeated joins.
    LeaveResourceChain(LibraryResourceModule());
    EXPECT_EQ(FindResourceModuleInChain(MAKEINTRESOURCEA(131), RT_DIALOG), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    JoinResourceChain(LibraryResourceModule());
    EXPECT_EQ(FindResourceModuleInChain(MAKEINTRESOURCEA(131), RT_DIALOG), LibraryResourceModule());
}

TEST_F(ResourceChain, ExtensionsAreSearchedInJoinOrder) {
    // The library joined in SetUp, ahead of the client, so its dialog 130 is found although the
    // client has one too.
    JoinResourceChain(client);
    EXPECT_EQ(FindResourceModuleInChain(MAKEINTRESOURCEA(130), RT_DIALOG), LibraryResourceModule());
    LeaveResourceChain(client);
    EXPECT_EQ(UnregisterResourceModule(client), TRUE);
    EXPECT_EQ(FindResourceA(client, MAKEINTRESOURCEA(130), RT_DIALOG), nullptr);
    // The old handle no longer finds anything; registering again gives TearDown a live module to
    // unregister.
    client = RegisterResourceModule(kClientRes, kClientResSize, "client.exe");
}

} // namespace
