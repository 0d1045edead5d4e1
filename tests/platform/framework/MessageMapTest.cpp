/*
 * Sends message numbers to small command targets through DispatchMessageMap and checks whether an
 * entry answered, what came back through the result pointer and which handler ran. The handlers
 * append their name, and often their arguments, to the target's log, so one string comparison
 * shows both the choice and the values delivered. Logs accumulate, so the tables of cases build a
 * new target for each row. The class chains grow from a base map to maps derived from it, ending
 * with one that several threads search at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tessak/platform/afxmsg.h"

namespace {

// A base map and a derived one that replaces one of its entries and adds others, with each
// handler form a map entry accepts.
class CBaseTarget : public CCmdTarget {
public:
    std::string log;

protected:
    LRESULT OnOne(WPARAM wParam, LPARAM lParam) {
        log += "base one " + std::to_string(wParam) + " " + std::to_string(lParam);
        return 11;
    }
    LRESULT OnTwo(WPARAM, LPARAM) {
        log += "base two";
        return 12;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_MESSAGE(1, OnOne)
ON_MESSAGE(2, OnTwo)
END_MESSAGE_MAP()

class CDerivedTarget : public CBaseTarget {
protected:
    // Hides the base's OnTwo rather than overriding it, so which of the two answers message 2
    // depends on the order in which the maps are searched, not on a virtual call.
    LRESULT OnTwo(WPARAM, LPARAM) {
        log += "derived two";
        return 22;
    }
    // The UINT parameter keeps only the low 32 bits of wParam, so 0x100000005 is logged as 5,
    // while lParam must arrive whole. Returning void, the handler has no result of its own and the
    // dispatch reports 0.
    void OnThree(UINT wParam, LPARAM lParam) {
        log += "derived three " + std::to_string(wParam) + " " + std::to_string(lParam);
    }
    void OnOk() { log += "ok"; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedTarget, CBaseTarget)
ON_MESSAGE(2, OnTwo)
ON_THREAD_MESSAGE(3, OnThree)
ON_COMMAND(1, OnOk)
END_MESSAGE_MAP()

constexpr UINT WM_COMMAND_MESSAGE = 0x0111;

TEST(MessageMap, RoutesThroughTheDerivedMapThenItsBases) {
    // Needs more than 32 bits: a path that narrowed lParam would log 1 instead.
    const LPARAM wide = static_cast<LPARAM>(0x7000000000000001LL);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool handled;
        LRESULT result;
        std::string log;
    };
    const Case cases[] = {
        {1, 4, wide, true, 11, "base one 4 " + std::to_string(wide)},
        {2, 0, 0, true, 22, "derived two"},
        {3, 0x100000005, wide, true, 0, "derived three 5 " + std::to_string(wide)},
        {4, 0, 0, false, -1, ""},
        {WM_COMMAND_MESSAGE, 1, 0, true, 0, "ok"},              // id 1, notification 0
        {WM_COMMAND_MESSAGE, MAKELONG(1, 5), 0, false, -1, ""}, // another notification
        {WM_COMMAND_MESSAGE, 2, 0, false, -1, ""},
    };
    for (const Case& c : cases) {
        CDerivedTarget target;
        // No handler here returns -1, so the unhandled cases, which expect -1, also prove that a
        // failed dispatch leaves the caller's result alone.
        LRESULT result = -1;
        EXPECT_EQ(target.DispatchMessageMap(c.message, c.wParam, c.lParam, &result) != FALSE,
                  c.handled)
            << c.message;
        EXPECT_EQ(result, c.result) << c.message;
        EXPECT_EQ(target.log, c.log) << c.message;
    }
}

// Message 2 gives 12 here and 22 on the derived target, and message 3, mapped only in the derived
// class, goes unanswered.
TEST(MessageMap, BaseObjectsUseOnlyTheBaseMap) {
    CBaseTarget target;
    LRESULT result = 0;
    EXPECT_TRUE(target.DispatchMessageMap(2, 0, 0, &result));
    EXPECT_EQ(result, 12);
    EXPECT_FALSE(target.DispatchMessageMap(3, 0, 0, &result));
}

// Many commands of one message number and a catch-all for the rest in the base map: the first
// entry in search order that answers wins, whichever entry of the number comes first.
class CCommandBase : public CCmdTarget {
public:
    std::string log;

protected:
    // Logs just the low word, the command id: MAKELONG(2, 5) passes both entries for id 2 because
    // of its notification 5, lands here and gives "any 2".
    LRESULT OnAnyCommand(WPARAM wParam, LPARAM) {
        log += "any " + std::to_string(LOWORD(wParam));
        return 0;
    }
    void OnBaseSeven() { log += "base 7"; }
    DECLARE_MESSAGE_MAP()
};

// Entry order matters: command 7 stands before the catch-all and keeps its own handler, while
// command 8 is logged as "any 8".
BEGIN_MESSAGE_MAP(CCommandBase, CCmdTarget)
ON_COMMAND(7, OnBaseSeven)
ON_MESSAGE(WM_COMMAND_MESSAGE, OnAnyCommand)
ON_COMMAND(8, OnBaseSeven) // behind the catch-all: never reached
END_MESSAGE_MAP()

class CCommands : public CCommandBase {
protected:
    void OnFirst() { log += "first"; }
    void OnClicked() { log += "clicked"; }
    void OnMessage(WPARAM wParam, LPARAM) { log += "message " + std::to_string(wParam); }
    DECLARE_MESSAGE_MAP()
};

// The two entries for id 2 differ only in notification code, 0 for a click and 0x0300 for a
// change, so matching must compare both halves of wParam.
BEGIN_MESSAGE_MAP(CCommands, CCommandBase)
ON_COMMAND(1, OnFirst)
ON_MESSAGE(100, OnMessage)
ON_BN_CLICKED(2, OnClicked)
ON_EN_CHANGE(2, OnFirst)
ON_MESSAGE(101, OnMessage)
ON_MESSAGE(102, OnMessage)
ON_MESSAGE(0x8000, OnMessage)
ON_MESSAGE(0x10000, OnMessage)
END_MESSAGE_MAP()

TEST(MessageMap, TheFirstEntryInSearchOrderAnswersACommand) {
    const std::pair<WPARAM, std::string> cases[] = {
        {1, "first"},
        {2, "clicked"},
        {MAKELONG(2, 0x0300), "first"},
        {MAKELONG(2, 5), "any 2"},
        {7, "base 7"},
        {8, "any 8"},
        {9, "any 9"},
    };
    for (const auto& [wParam, log] : cases) {
        CCommands target;
        LRESULT result = -1;
        EXPECT_TRUE(target.DispatchMessageMap(WM_COMMAND_MESSAGE, wParam, 0, &result)) << wParam;
        EXPECT_EQ(target.log, log) << wParam;
    }
    for (UINT message : {100u, 101u, 102u, 0x8000u, 0x10000u}) {
        CCommands target;
        // A null result pointer must be accepted when the caller doesn't want the handler's value.
        EXPECT_TRUE(target.DispatchMessageMap(message, 3, 0, nullptr)) << message;
        EXPECT_EQ(target.log, "message 3") << message;
    }
    CCommands target;
    EXPECT_FALSE(target.DispatchMessageMap(103, 0, 0, nullptr));
    // 0x18000 has the same low 16 bits as the mapped 0x8000, so a lookup that cut message numbers
    // to 16 bits would answer it by mistake.
    EXPECT_FALSE(target.DispatchMessageMap(0x18000, 0, 0, nullptr));
}

// Used by one test only, so that its map's first use is there.
class CFirstUse : public CCommands {
protected:
    void OnFirstUse(WPARAM, LPARAM) { log += "first use"; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFirstUse, CCommands)
ON_MESSAGE(104, OnFirstUse)
END_MESSAGE_MAP()

// Threads meeting a map for the first time together all find its entries and its bases'.
TEST(MessageMap, ThreadsShareAMapFromItsFirstUse) {
    std::vector<std::thread> threads;
    // Sized before any thread starts, so the references the threads hold stay valid; each thread
    // writes its own string, and they are read only after the joins.
    std::vector<std::string> logs(8);
    for (std::string& log : logs)
        threads.emplace_back([&log] {
            CFirstUse target;
            target.DispatchMessageMap(104, 0, 0, nullptr);
            // Answered one map up, by the click entry of CCommands, as is message 101 below; the
            // three logs run together without separators.
            target.DispatchMessageMap(WM_COMMAND_MESSAGE, 2, 0, nullptr);
            target.DispatchMessageMap(101, 4, 0, nullptr);
            log = target.log;
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const std::string& log : logs)
        EXPECT_EQ(log, "first useclickedmessage 4");
}

} // namespace
