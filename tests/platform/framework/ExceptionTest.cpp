/*
 * Checks who owns a framework exception and what text it gives. Handlers call Delete on whatever
 * they catch: the instance thrown by AfxThrowMemoryException survives that, while one made with
 * new is freed. The message text is cut to the caller's buffer.
 */
#include <gtest/gtest.h>

#include <string>

#include "tessak/platform/afxwin.h"

namespace {

// The framework's own out-of-memory exception is one static instance: a handler's Delete leaves
// it for the next throw.
TEST(MemoryException, TheFrameworkThrowsItsStaticInstanceWhichDeleteKeeps) {
    CMemoryException* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        try {
            AfxThrowMemoryException();
        } catch (CException* e) {
            ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
            EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
            char text[32] = "";
            // Starts non-zero, so that reading 0 afterwards proves the call wrote it.
            UINT help = 7;
            EXPECT_TRUE(e->GetErrorMessage(text, sizeof text, &help));
            EXPECT_EQ(std::string(text), "Out of memory.");
            EXPECT_EQ(help, 0u);
            if (round == 0) first = static_cast<CMemoryException*>(e);
            EXPECT_EQ(e, first);
            e->Delete();
        }
    }
}

class CountedException : public CMemoryException {
public:
    explicit CountedException(int& destroyed) : destroyed_(destroyed) {}
    ~CountedException() override { ++destroyed_; }

private:
    // Refers to a counter in the test, which can still be read once the exception itself is gone.
    int& destroyed_;
};

TEST(MemoryException, DeleteFreesAnExceptionMadeWithNew) {
    int destroyed = 0;
    try {
        throw new CountedException(destroyed);
    } catch (CMemoryException* e) {
        e->Delete();
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(MemoryException, TheTextIsCutToTheBuffer) {
    CMemoryException exception(FALSE);
    char text[4] = "xxx";
    // Four bytes hold three characters and the terminator, so "Out of memory." becomes "Out" and
    // the call still succeeds.
    EXPECT_TRUE(exception.GetErrorMessage(text, sizeof text));
    EXPECT_EQ(std::string(text), "Out");
    EXPECT_FALSE(exception.GetErrorMessage(nullptr, 0));
    CException plain(FALSE);
    // The base class has no text to give: the call fails and also empties the buffer, which held
    // "Out" until then.
    EXPECT_FALSE(plain.GetErrorMessage(text, sizeof text));
    EXPECT_EQ(std::string(text), "");
}

} // namespace
