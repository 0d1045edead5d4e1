// KyUI and CKyUI in a client linked against the library.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tessak/CKyUI.h"
#include "tessak/platform/afxdll.h"
#include "tessak/platform/libloaderapi.h"
#include "tessak/platform/resources.h"
#include "tessak/platform/winuser.h"

namespace {

bool ListHolds(const AfxClassList& list, const CRuntimeClass* wanted) {
    // Compares addresses, not names, so a class of the same name registered by another module does
    // not count.
    for (CRuntimeClass* c = list.GetHead(); c; c = AfxClassList::GetNext(c))
        if (c == wanted) return true;
    return false;
}

// The library's link in the chain: the one that holds CKyUI's class.
const CDynLinkLibrary* LibraryOfKyUI() {
    for (CDynLinkLibrary* library = AfxGetModuleState()->m_libraryList.GetHead(); library;
         library = AfxLibraryList::GetNext(library))
        if (ListHolds(library->m_classList, RUNTIME_CLASS(CKyUI))) return library;
    return nullptr;
}

TEST(KyUI, ExistsOnceTheLibraryIsLoadedAndIsNeverStarted) {
    EXPECT_EQ(KyUI.GetRuntimeClass(), RUNTIME_CLASS(CKyUI));
    // The handle and the number are filled in when a thread is started, so null and 0 show that
    // the object was only constructed.
    EXPECT_EQ(KyUI.m_hThread, nullptr);
    EXPECT_EQ(KyUI.m_nThreadID, 0u);
}

TEST(KyUI, RunTimeClassIsTheLibrarysOwnAndCreatesObjects) {
    CRuntimeClass* kyUIClass = RUNTIME_CLASS(CKyUI);
    EXPECT_STREQ(kyUIClass->m_lpszClassName, "CKyUI");
    // The schema number of a class that can be created dynamically but is not serializable.
    EXPECT_EQ(kyUIClass->m_wSchema, 0xFFFFu);
    EXPECT_EQ(kyUIClass->m_nObjectSize, static_cast<int>(sizeof(CKyUI)));
    EXPECT_EQ(kyUIClass->GetBaseClass(), RUNTIME_CLASS(CWinThread));

    std::unique_ptr<CObject> made(kyUIClass->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), kyUIClass);
    EXPECT_EQ(static_cast<CKyUI*>(made.get())->m_hThread, nullptr);

    // The class must be registered with the library's link in the chain and not with the client's
    // own list; the lookup by name still has to find it there.
    EXPECT_FALSE(ListHolds(AfxGetModuleState()->m_classList, kyUIClass));
    EXPECT_NE(LibraryOfKyUI(), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CKyUI"), kyUIClass);
}

TEST(KyUI, LibraryResourcesAreFoundThroughTheChain) {
    const CDynLinkLibrary* library = LibraryOfKyUI();
    ASSERT_NE(library, nullptr);
    ASSERT_NE(library->m_hResource, nullptr);
    // The result is the module that holds the dialog, so getting the library's handle shows that
    // the search went past the client's own resources.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCEA(130), RT_DIALOG), library->m_hResource);
}

TEST(KyUI, LoadingTheLinkedLibraryAgainGivesTheObjectsInUse) {
    for (const char* name : {TESSAK_LIBRARY_PATH, "tessak", "tessak.DLL", "libtessak.so"}) {
        // A path, a bare name, another case with an extension and the platform's file name must
        // all lead to the module already loaded. A second copy would have its own KyUI at another
        // address.
        HMODULE library = LoadLibraryA(name);
        ASSERT_NE(library, nullptr) << name;
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(library, "KyUI")), &KyUI) << name;
        // Gives back the reference taken by LoadLibraryA, so the loop leaves the library's
        // reference count as it found it.
        EXPECT_TRUE(FreeLibrary(library)) << name;
    }
    EXPECT_NE(LibraryOfKyUI(), nullptr); // still loaded: the program is linked against it
}

struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL handled;
    bool operator==(const Seen&) const = default;
};

// A CKyUI that notes each thread message its loop sees and whether the message maps took it.
class CKyUIProbe : public CKyUI {
    DECLARE_DYNCREATE(CKyUIProbe)
public:
    BOOL PreTranslateMessage(MSG* pMsg) override {
        // The base class runs the message maps, and its answer is both noted and passed on, so the
        // probe does not alter how the loop treats the message.
        const BOOL handled = CKyUI::PreTranslateMessage(pMsg);
        seen.push_back({pMsg->message, pMsg->wParam, pMsg->lParam, handled});
        return handled;
    }
    std::vector<Seen> seen; // read only after the thread has ended
};
IMPLEMENT_DYNCREATE(CKyUIProbe, CKyUI)

TEST(KyUI, ThreadStartedByRunTimeClassTakesMessage101ThroughItsMap) {
    auto* thread = static_cast<CKyUIProbe*>(
        AfxBeginThread(RUNTIME_CLASS(CKyUIProbe), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED));
    ASSERT_NE(thread, nullptr);
    // Has to be set while the thread is still suspended. With automatic deletion the object would
    // destroy itself when the thread ends, and the handle and `seen` read below would be gone; in
    // return the test deletes it at the end.
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();

    // An lParam that needs all 64 bits, as an address does.
    const LPARAM address = static_cast<LPARAM>(0x123456789ABCLL);
    ASSERT_TRUE(thread->PostThreadMessage(101, 7, address));
    ASSERT_TRUE(thread->PostThreadMessage(102, 8, 9));
    // Ends the message loop with its wParam, 5, as the exit code. It is not passed to
    // PreTranslateMessage, so `seen` holds two entries and not three.
    ASSERT_TRUE(thread->PostThreadMessage(WM_QUIT, 5, 0));
    // Besides ending the test after ten seconds at most, the wait makes it valid to read `seen`
    // from this thread.
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);

    DWORD exitCode = 0;
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &exitCode));
    EXPECT_EQ(exitCode, 5u); // ExitInstance gives the quit code back
    EXPECT_EQ(thread->seen, (std::vector<Seen>{{101, 7, address, TRUE}, {102, 8, 9, FALSE}}));
    delete thread;
}

std::vector<std::string> OutputLinesOf(const char* program) {
    std::vector<std::string> lines;
    FILE* output = popen(program, "r");
    if (!output) return lines;
    char line[256];
    while (std::fgets(line, sizeof line, output))
        lines.emplace_back(line);
    // A failed exit adds a line, so the caller's check for exactly four lines also covers the exit
    // status. A program that could not be started gives none.
    if (pclose(output) != 0) lines.emplace_back("exit status not 0");
    return lines;
}

std::string EventName(const std::string& line) {
    return line.substr(0, line.find(' '));
}

TEST(KyUI, ProgramEndReleasesTheExtensionModuleBeforeDestroyingKyUI) {
    const std::vector<std::string> lines = OutputLinesOf(TESSAK_EXIT_PROBE_PATH);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(EventName(lines[0]), "KyUI");
    // Keeps the space, the address and the line's newline, so that appending it to an event name
    // gives a whole output line to compare with.
    const std::string kyUI = lines[0].substr(lines[0].find(' '));
    EXPECT_EQ(EventName(lines[1]), "LibraryReleased");
    EXPECT_EQ(EventName(lines[2]), "ExtensionModuleTerminated");
    // The address ties the event to KyUI itself, and its place as the last line shows that the
    // module was terminated first.
    EXPECT_EQ(lines[3], "ThreadObjectDestroyed" + kyUI);
}

} // namespace
