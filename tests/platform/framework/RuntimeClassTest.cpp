/*
 * Checks the class records behind the framework's run-time type macros: derivation tests, object
 * creation and lookup by name. CShape and CCircle form a small chain below CObject, where CShape
 * has just a record and CCircle can also be created from its record.
 */
#include <gtest/gtest.h>

#include <memory>

#include "tessak/platform/afxdll.h"
#include "tessak/platform/afxthread.h"

namespace {

// Declared without a factory, so IsKindOf can test for it but CreateObject returns null.
class CShape : public CObject {
    DECLARE_DYNAMIC(CShape)
};
IMPLEMENT_DYNAMIC(CShape, CObject)

class CCircle : public CShape {
    DECLARE_DYNCREATE(CCircle)
public:
    int radius = 3;
};
IMPLEMENT_DYNCREATE(CCircle, CShape)

TEST(RuntimeClass, RecordsDescribeTheClassAndItsBases) {
    struct Case {
        CRuntimeClass* derived;
        CRuntimeClass* base;
        bool derives;
    };
    // A class counts as derived from itself. The relation does not hold from base to derived, nor
    // between separate branches such as CCircle and CWinThread.
    const Case cases[] = {
        {RUNTIME_CLASS(CCircle), RUNTIME_CLASS(CShape), true},
        {RUNTIME_CLASS(CCircle), RUNTIME_CLASS(CObject), true},
        {RUNTIME_CLASS(CCircle), RUNTIME_CLASS(CCircle), true},
        {RUNTIME_CLASS(CShape), RUNTIME_CLASS(CCircle), false},
        {RUNTIME_CLASS(CCircle), RUNTIME_CLASS(CWinThread), false},
        {RUNTIME_CLASS(CWinApp), RUNTIME_CLASS(CCmdTarget), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.derived->IsDerivedFrom(c.base) != FALSE, c.derives)
            << c.derived->m_lpszClassName << " from " << c.base->m_lpszClassName;

    EXPECT_STREQ(RUNTIME_CLASS(CCircle)->m_lpszClassName, "CCircle");
    EXPECT_EQ(RUNTIME_CLASS(CCircle)->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
    // CObject is the root, so a walk up the bases ends here with null.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->GetBaseClass(), nullptr);
}

TEST(RuntimeClass, OnlyDynCreateClassesCreateObjects) {
    // The caller owns the created object. Deleting it through CObject relies on that class's
    // virtual destructor.
    std::unique_ptr<CObject> circle(RUNTIME_CLASS(CCircle)->CreateObject());
    ASSERT_NE(circle, nullptr);
    EXPECT_TRUE(circle->IsKindOf(RUNTIME_CLASS(CShape)));
    // The value 3 comes from the member initialiser, which shows that the factory ran the real
    // constructor.
    EXPECT_EQ(static_cast<CCircle*>(circle.get())->radius, 3);
    EXPECT_EQ(RUNTIME_CLASS(CShape)->CreateObject(), nullptr);
}

TEST(RuntimeClass, ClassesOfTheProgramAreFoundByName) {
    EXPECT_EQ(CRuntimeClass::FromName("CCircle"), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(CRuntimeClass::FromName("CWinThread"), RUNTIME_CLASS(CWinThread));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName(nullptr), nullptr);
}

} // namespace
