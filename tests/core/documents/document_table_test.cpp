/*
 * Checks that document slots are numbered from 1 and reused before new ones are added, and that a
 * caption is judged untitled by how it begins.
 */
#include "core/documents/document_table.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(DocumentTable, ReusesTheLowestFreeSlotAndNeverShrinks) {
    DocumentTable t;
    t.Reset();
    // Reset leaves slot 1 in use. FindFreeSlot also takes the slot it returns, which is why the
    // second call gives 3.
    EXPECT_EQ(t.FindFreeSlot(), 2);
    EXPECT_EQ(t.FindFreeSlot(), 3);
    Document* second = &t.Slot(2);
    t.Slot(2).SetChanged(true);
    t.Slot(2).Retire();
    EXPECT_TRUE(t.AnyDocumentOpen());
    EXPECT_EQ(t.FindFreeSlot(), 2);
    EXPECT_TRUE(t.Slot(2).Changed());  // kept until the slot's new window clears it
    EXPECT_EQ(&t.Slot(2), second);     // one object per slot for the run
    EXPECT_EQ(t.FindFreeSlot(), 4);
    for (int i = 1; i <= 4; ++i) t.Slot(i).Retire();
    EXPECT_FALSE(t.AnyDocumentOpen());
    // Retired slots still count, so numbers handed out earlier stay valid for Slot.
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.FindFreeSlot(), 1);
}

TEST(DocumentTable, UntitledIsTheFirstEightCharactersWithCase) {
    EXPECT_TRUE(IsUntitledCaption("Untitled"));
    EXPECT_TRUE(IsUntitledCaption("Untitled:4"));
    EXPECT_TRUE(IsUntitledCaption("Untitled.htm"));
    EXPECT_FALSE(IsUntitledCaption("untitled:4"));
    EXPECT_FALSE(IsUntitledCaption("/home/a/Untitled"));
    EXPECT_FALSE(IsUntitledCaption("Untitle"));
}

}  // namespace
}  // namespace tessary
