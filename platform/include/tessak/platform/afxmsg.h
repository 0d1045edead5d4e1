// CCmdTarget and message maps.
//
// A message map is a constant table of entries, each routing a message number (or a command
// id) to a member of the class; a class's map names its base class's map, and a message not in
// a map is looked for in the base maps in turn, up to CCmdTarget's empty one.
//
//   class CMyThread : public CWinThread {
//       DECLARE_MESSAGE_MAP()
//       LRESULT OnPing(WPARAM, LPARAM);
//   };
//   BEGIN_MESSAGE_MAP(CMyThread, CWinThread)
//       ON_MESSAGE(WM_APP + 1, OnPing)
//   END_MESSAGE_MAP()
//
// The first look-up through a map (a message to an object of the class) builds an index of the
// map and its base maps, which every later look-up reads; maps are constant, so the index never
// changes once built.
//
// A handler taking a message's parameters may have any of these forms (a UINT first parameter
// receives the low 32 bits of wParam; the second is always the full LPARAM):
//   LRESULT (WPARAM, LPARAM)   void (WPARAM, LPARAM)   LRESULT (UINT, LPARAM)   void (UINT, LPARAM)
// A command handler (ON_COMMAND) takes nothing and returns nothing.
#pragma once

#include "tessak/platform/export.h"

#include <atomic>
#include <type_traits>

#include "tessak/platform/afx.h"

// The library's own; a map only points to it.
namespace tessak::platform::afx {
class MessageIndex;
} // namespace tessak::platform::afx

TESSAK_EXPORT_BEGIN

class CCmdTarget;

// What an entry matches: every message of its number, or one command (WM_COMMAND with the
// entry's notification code and id).
enum AfxSig : UINT { AfxSig_end = 0, AfxSig_message = 1, AfxSig_command = 2 };

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode; // command notification code, for command entries
    UINT nID;   // command id, for command entries
    UINT nSig;  // AfxSig_end closes the table
    // Calls the member on the target; the result is the message's result.
    LRESULT (*pfn)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

// Where a map's index is published, once built; any thread may read it.
struct AFX_MSGMAP_CACHE {
    std::atomic<const tessak::platform::afx::MessageIndex*> index{nullptr};
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // null for the root
    const AFX_MSGMAP_ENTRY* lpEntries;
    AFX_MSGMAP_CACHE* pCache;
};

namespace tessak::platform::afx {

template <class T, class C>
LRESULT CallHandler(T* target, LRESULT (C::*member)(WPARAM, LPARAM), WPARAM wParam, LPARAM lParam) {
    return (target->*member)(wParam, lParam);
}
template <class T, class C>
LRESULT CallHandler(T* target, void (C::*member)(WPARAM, LPARAM), WPARAM wParam, LPARAM lParam) {
    (target->*member)(wParam, lParam);
    return 0;
}
template <class T, class C>
LRESULT CallHandler(T* target, LRESULT (C::*member)(UINT, LPARAM), WPARAM wParam, LPARAM lParam) {
    return (target->*member)(static_cast<UINT>(wParam), lParam);
}
template <class T, class C>
LRESULT CallHandler(T* target, void (C::*member)(UINT, LPARAM), WPARAM wParam, LPARAM lParam) {
    (target->*member)(static_cast<UINT>(wParam), lParam);
    return 0;
}
template <class T, class C>
LRESULT CallHandler(T* target, void (C::*member)(), WPARAM, LPARAM) {
    (target->*member)();
    return 0;
}

// The entry's function: the table holds a plain function per handler, so a map stays constant
// data and a call through it keeps the handler's own type.
template <class T, auto member>
LRESULT Dispatch(CCmdTarget* target, WPARAM wParam, LPARAM lParam) {
    return CallHandler(static_cast<T*>(target), member, wParam, lParam);
}

} // namespace tessak::platform::afx

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // The entry for a message in this object's map or its base maps, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, UINT code = 0, UINT id = 0) const;
    // Calls the handler for a message if the maps have one: TRUE, with its result.
    BOOL DispatchMessageMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* PASCAL _GetBaseMessageMap();                                          \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();                                           \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* PASCAL theClass::_GetBaseMessageMap() {                                      \
        return baseClass::GetThisMessageMap();                                                     \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {                                       \
        using ThisClass = theClass;                                                                \
        static constexpr AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, AfxSig_end, nullptr }                                                               \
    }                                                                                              \
    ;                                                                                              \
    static constinit AFX_MSGMAP_CACHE _messageCache;                                               \
    static constexpr AFX_MSGMAP messageMap = {&ThisClass::_GetBaseMessageMap, &_messageEntries[0], \
                                              &_messageCache};                                     \
    return &messageMap;                                                                            \
    }

#define ON_MESSAGE(message, memberFxn)                                                             \
    {static_cast<UINT>(message), 0, 0, AfxSig_message,                                             \
     &::tessak::platform::afx::Dispatch<ThisClass, &ThisClass::memberFxn>},

// Messages posted to a thread (PostThreadMessage) reach the thread object's map.
#define ON_THREAD_MESSAGE(message, memberFxn) ON_MESSAGE(message, memberFxn)

#define ON_COMMAND(id, memberFxn)                                                                  \
    {0x0111 /* WM_COMMAND */, 0, static_cast<UINT>(id), AfxSig_command,                            \
     &::tessak::platform::afx::Dispatch<ThisClass, &ThisClass::memberFxn>},

// A control's notification (WM_COMMAND with that code in wParam's high word) from control `id`.
#define ON_CONTROL(code, id, memberFxn)                                                            \
    {0x0111 /* WM_COMMAND */, static_cast<UINT>(code), static_cast<UINT>(id), AfxSig_command,      \
     &::tessak::platform::afx::Dispatch<ThisClass, &ThisClass::memberFxn>},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0 /* BN_CLICKED */, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300 /* EN_CHANGE */, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1 /* LBN_SELCHANGE */, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1 /* CBN_SELCHANGE */, id, memberFxn)

TESSAK_EXPORT_END
