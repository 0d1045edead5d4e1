// Loading and unloading the library at run time, as a client that is not linked against it.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "tessak/platform/afxdiag.h"
#include "tessak/platform/afxdll.h"
#include "tessak/platform/kernel.h"
#include "tessak/platform/libloaderapi.h"

namespace {

// Pairs the kind reported by the hook with the address it was reported for. The defaulted equality
// lets a whole batch be compared in one expectation, so a wrong order, an extra event or a missing
// one fails the test.
struct Event {
    AfxEvent event;
    const void* object;
    bool operator==(const Event&) const = default;
};

// Guards the list between Record and Take. The list lives at namespace scope because the hook is a
// plain function with no context argument to carry it.
std::mutex eventsMutex;
std::vector<Event> events;

// Appends in the order of the calls, which is what the tests compare. It stores the address
// without dereferencing it, so an object may be reported while it is being destroyed.
void Record(AfxEvent event, const void* object) {
    std::lock_guard lock(eventsMutex);
    events.push_back({event, object});
}

class LibraryLoad : public testing::Test {
protected:
    void SetUp() override {
        // Cleared before the hook is installed, so events of an earlier test cannot appear in this
        // test's first batch.
        events.clear();
        AfxSetEventHook(&Record);
    }
    void TearDown() override { AfxSetEventHook(nullptr); }

    static std::vector<Event> Take() {
        // Copying out and emptying happen under one lock, so an event lands either in this batch
        // or in the next one, never in both.
        std::lock_guard lock(eventsMutex);
        return std::exchange(events, {});
    }
    // The events of one kind's objects, in order, so that checks need not know about the
    // framework's other objects (its thread objects made by other tests, for instance).
    static const void* ObjectOf(const std::vector<Event>& seen, AfxEvent kind) {
        for (const Event& e : seen)
            if (e.event == kind) return e.object;
        // A kind that was not seen gives null. The list comparison that follows still fails then,
        // because the expected list names that kind and the seen list does not.
        return nullptr;
    }
};

TEST_F(LibraryLoad, LoadJoinsTheFrameworkAndUnloadDestroysKyUIAfterTheModuleIsReleased) {
    HMODULE library = LoadLibraryA(TESSAK_LIBRARY_PATH);
    ASSERT_NE(library, nullptr) << GetLastError();
    // The exported symbol is the object itself, so its address must equal the one reported by the
    // construction event.
    const void* kyUI = reinterpret_cast<const void*>(GetProcAddress(library, "KyUI"));
    ASSERT_NE(kyUI, nullptr);

    // Taken before the unload, so that load and unload events form separate batches.
    std::vector<Event> load = Take();
    // The addresses of these two objects are learned from the events. The comparison below
    // therefore proves kinds, count and order, and the unload must later name the same addresses.
    const void* record = ObjectOf(load, AfxEvent::ExtensionModuleInitialized);
    const void* link = ObjectOf(load, AfxEvent::LibraryLinked);
    EXPECT_EQ(load, (std::vector<Event>{{AfxEvent::ThreadObjectConstructed, kyUI},
                                        {AfxEvent::ExtensionModuleInitialized, record},
                                        {AfxEvent::LibraryLinked, link}}));

    CRuntimeClass* kyUIClass = CRuntimeClass::FromName("CKyUI");
    ASSERT_NE(kyUIClass, nullptr);
    EXPECT_EQ(kyUIClass->GetBaseClass(), CRuntimeClass::FromName("CWinThread"));
    // The link object may be dereferenced only here, while the library is loaded. After
    // FreeLibrary its address serves for comparison alone.
    EXPECT_EQ(static_cast<const CDynLinkLibrary*>(link)->m_classList.GetHead(), kyUIClass);

    ASSERT_TRUE(FreeLibrary(library));
    // Unloading runs the load backwards: the link goes first, then the module record, and the
    // object constructed first is destroyed last.
    EXPECT_EQ(Take(), (std::vector<Event>{{AfxEvent::LibraryReleased, link},
                                          {AfxEvent::ExtensionModuleTerminated, record},
                                          {AfxEvent::ThreadObjectDestroyed, kyUI}}));
    // Looked up by name again, because kyUIClass points into the unloaded library.
    EXPECT_EQ(CRuntimeClass::FromName("CKyUI"), nullptr);
    EXPECT_NE(CRuntimeClass::FromName("CWinThread"), nullptr);
}

TEST_F(LibraryLoad, FailingExtensionModuleInitFailsTheLoadWithKyUIDestroyed) {
    AfxFailNextExtensionModuleInit();
    // Clears any earlier code, so the one checked below must come from this load.
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(TESSAK_LIBRARY_PATH), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_DLL_INIT_FAILED);

    std::vector<Event> seen = Take();
    // A failed load gives no handle to ask for the symbol, so the address comes from the
    // construction event.
    const void* kyUI = ObjectOf(seen, AfxEvent::ThreadObjectConstructed);
    const void* record = ObjectOf(seen, AfxEvent::ExtensionModuleInitFailed);
    // No link event appears on either side of the failure, yet the object constructed before it is
    // still destroyed.
    EXPECT_EQ(seen, (std::vector<Event>{{AfxEvent::ThreadObjectConstructed, kyUI},
                                        {AfxEvent::ExtensionModuleInitFailed, record},
                                        {AfxEvent::ThreadObjectDestroyed, kyUI}}));
    // The application's classes are back, and the library's are in no list.
    EXPECT_NE(CRuntimeClass::FromName("CWinThread"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CKyUI"), nullptr);
    EXPECT_EQ(AfxGetModuleState()->m_libraryList.GetHead(), nullptr);

    // The fault was for one initialisation only.
    HMODULE library = LoadLibraryA(TESSAK_LIBRARY_PATH);
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(FreeLibrary(library));
}

TEST_F(LibraryLoad, LoaderRefusesWhatItCannotServe) {
    HMODULE library = LoadLibraryA(TESSAK_LIBRARY_PATH);
    ASSERT_NE(library, nullptr);
    int notAModule = 0;
    // The address of a local variable is a non-null value that no loaded module has as its handle.
    const auto madeUp = reinterpret_cast<HMODULE>(&notAModule);
    struct Case {
        const char* what;
        std::function<bool()> call; // true when the call succeeded
        DWORD error;
    };
    // The order matters: the last case really frees the library, so the cases that need it loaded
    // stand before it. That case reports success if its first FreeLibrary fails, which makes the
    // expectation fail too.
    const Case cases[] = {
        {"unknown symbol", [&] { return GetProcAddress(library, "NoSuchSymbol") != nullptr; },
         ERROR_PROC_NOT_FOUND},
        {"ordinal", [&] { return GetProcAddress(library, MAKEINTRESOURCEA(1)) != nullptr; },
         ERROR_PROC_NOT_FOUND},
        {"made-up handle's symbol", [&] { return GetProcAddress(madeUp, "KyUI") != nullptr; },
         ERROR_INVALID_HANDLE},
        {"made-up handle freed", [&] { return FreeLibrary(madeUp) != FALSE; },
         ERROR_INVALID_HANDLE},
        {"missing library", [] { return LoadLibraryA("no-such-library") != nullptr; },
         ERROR_MOD_NOT_FOUND},
        {"library freed twice",
         [&] { return FreeLibrary(library) == FALSE || FreeLibrary(library) != FALSE; },
         ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        // Neighbouring cases expect the same code, so without this reset one could pass on the
        // code left by the case before.
        SetLastError(0);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

} // namespace
