// The framework's root: CObject, run-time class records and the macros that declare and
// define them, and the simple intrusive lists the framework chains its records with.
//
// Run-time class records are plain constant data; each IMPLEMENT_DYNAMIC / IMPLEMENT_DYNCREATE
// also registers its record in the module state's class list while the module's static objects
// are constructed, which is what lets an extension library claim its own classes.
#pragma once

#include "tessak/platform/export.h"

#include <new>

#include "tessak/platform/afxstr.h"
#include "tessak/platform/types.h"

TESSAK_EXPORT_BEGIN

#ifndef PASCAL
#define PASCAL
#endif
#define AFX_API_EXPORT

class CObject;

// A singly linked list threaded through a member of its elements: the list owns nothing.
template <class T, T* T::*next>
class CTypedSimpleList {
public:
    T* m_pHead = nullptr;

    T* GetHead() const { return m_pHead; }
    static T* GetNext(const T* element) { return element->*next; }
    bool IsEmpty() const { return m_pHead == nullptr; }
    void AddHead(T* element) {
        element->*next = m_pHead;
        m_pHead = element;
    }
    void AddTail(T* element) {
        element->*next = nullptr;
        T** link = &m_pHead;
        while (*link)
            link = &((*link)->*next);
        *link = element;
    }
    // True when the element was in the list.
    bool Remove(T* element) {
        for (T** link = &m_pHead; *link; link = &((*link)->*next)) {
            if (*link == element) {
                *link = element->*next;
                element->*next = nullptr;
                return true;
            }
        }
        return false;
    }
};

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                        // 0xFFFF: not serialisable
    CObject* (*m_pfnCreateObject)();       // null: not dynamically creatable
    CRuntimeClass* (*m_pfnGetBaseClass)(); // null only for CObject
    CRuntimeClass* m_pNextClass;           // link in the module state's (or a library's) class list

    // A new object of this class, or null when the class is not dynamically creatable or
    // memory runs out.
    CObject* CreateObject();
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
    CRuntimeClass* GetBaseClass() const {
        return m_pfnGetBaseClass ? m_pfnGetBaseClass() : nullptr;
    }
    // Searches the application's classes, then each extension library's in load order.
    static CRuntimeClass* PASCAL FromName(LPCSTR lpszClassName);
};

// Puts a record into the current module state's class list; one of these is defined beside
// every run-time class record.
struct AFX_CLASSINIT {
    explicit AFX_CLASSINIT(CRuntimeClass* pNewClass);
};

class CObject {
public:
    virtual CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;

    BOOL IsKindOf(const CRuntimeClass* pClass) const;

    static CRuntimeClass classCObject;

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

protected:
    CObject() = default;
    static CRuntimeClass* PASCAL _GetBaseClass() { return nullptr; }
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                \
protected:                                                                                         \
    static CRuntimeClass* PASCAL _GetBaseClass();                                                  \
                                                                                                   \
public:                                                                                            \
    static CRuntimeClass class##class_name;                                                        \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                              \
    DECLARE_DYNAMIC(class_name)                                                                    \
    static CObject* PASCAL CreateObject();

// The class registrations run before a module's ordinary static objects, so every class of a
// module is in its list by the time the module's entry point runs.
#define TESSAK_CLASSINIT_PRIORITY __attribute__((init_priority(200)))

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew)                       \
    CRuntimeClass* PASCAL class_name::_GetBaseClass() {                                            \
        return RUNTIME_CLASS(base_class_name);                                                     \
    }                                                                                              \
    CRuntimeClass class_name::class##class_name = {#class_name,                                    \
                                                   static_cast<int>(sizeof(class class_name)),     \
                                                   wSchema,                                        \
                                                   pfnNew,                                         \
                                                   &class_name::_GetBaseClass,                     \
                                                   nullptr};                                       \
    static const AFX_CLASSINIT _init_##class_name TESSAK_CLASSINIT_PRIORITY(                       \
        RUNTIME_CLASS(class_name));                                                                \
    CRuntimeClass* class_name::GetRuntimeClass() const {                                           \
        return RUNTIME_CLASS(class_name);                                                          \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                             \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                           \
    CObject* PASCAL class_name::CreateObject() {                                                   \
        return new (std::nothrow) class_name;                                                      \
    }                                                                                              \
    IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, &class_name::CreateObject)

// ---- Exceptions ----
// The framework's exceptions are thrown by pointer and caught by pointer,
// `catch (CException* e) { ...; e->Delete(); }`. Delete frees an exception made with new and
// leaves the framework's static instances alone, so every handler ends with it.
class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    void Delete();
    // Copies the exception's text, cut to fit and NUL-terminated; FALSE when it has none. The
    // help context, when asked for, is 0.
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                                 UINT* pnHelpContext = nullptr) const;

protected:
    BOOL m_bAutoDelete;
};

// Memory ran out: "Out of memory.". The framework throws one static instance (not deleted by
// Delete), since making a new exception would need the memory that is missing; a program may
// still `throw new CMemoryException`.
class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() = default;
    explicit CMemoryException(BOOL bAutoDelete) : CException(bAutoDelete) {}
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;
};

// Throws the framework's static CMemoryException.
[[noreturn]] void AfxThrowMemoryException();

TESSAK_EXPORT_END
