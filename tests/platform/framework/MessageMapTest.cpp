/*
 * Checks how DispatchMessageMap finds a handler: the object's own map comes first, then those of
 * its bases, and the return value says whether an entry took the message. The handlers write to
 * one log, so a case can compare which handler ran, with which arguments, and what result came
 * back.
 */
#include <gtest/gtest.h>

#include <string>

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
    LRESULT OnTwo(WPARAM, LPARAM) {
        log += "derived two";
        return 22;
    }
    // The first parameter is a 32-bit UINT, so the upper half of wParam is lost: 0x100000005
    // arrives as 5. lParam keeps its full width.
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
    // Needs more than 32 bits, so any narrowing of lParam on the way to a handler would change the
    // logged number.
    const LPARAM wide = static_cast<LPARAM>(0x7000000000000001LL);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool handled;
        LRESULT result;
        std::string log;
    };
    // WM_COMMAND packs the control id in the low word of wParam and the notification in the high
    // word. MAKELONG(1, 5) therefore has the id of the OnOk entry but not its notification 0, and
    // stays unhandled.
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
        // The -1 must survive an unhandled message, while a handler that returns void has to turn
        // it into 0.
        LRESULT result = -1;
        EXPECT_EQ(target.DispatchMessageMap(c.message, c.wParam, c.lParam, &result) != FALSE,
                  c.handled)
            << c.message;
        EXPECT_EQ(result, c.result) << c.message;
        EXPECT_EQ(target.log, c.log) << c.message;
    }
}

TEST(MessageMap, BaseObjectsUseOnlyTheBaseMap) {
    CBaseTarget target;
    LRESULT result = 0;
    EXPECT_TRUE(target.DispatchMessageMap(2, 0, 0, &result));
    EXPECT_EQ(result, 12);
    EXPECT_FALSE(target.DispatchMessageMap(3, 0, 0, &result));
}

} // namespace
