/*
 * Checks the text slicing helpers, the ASCII-only upper-casing and comparison, and the field type
 * codes that split blob types from the rest, each against fixed expected values.
 */
#include <gtest/gtest.h>

#include "components/model/FieldTypes.h"
#include "components/model/TextHelpers.h"

using namespace strandix;

// TextBetween takes the text after the first opening delimiter up to the next closing one; these
// cases fix what each helper gives when a delimiter is missing, repeated, empty-ended or the input
// is empty.
TEST(TextHelpers, NodeAndColumnKeys) {
  auto between = [](const QString& t) { return TextBetween(t, " : ", " ("); };
  EXPECT_EQ(between("t2 : ORDERS (cust_no)"), "ORDERS");
  EXPECT_EQ(between("t1 : CUSTOMER"), "CUSTOMER");   // no closing: everything after
  EXPECT_EQ(between("a (b"), "a (b");                // no opening: the whole text
  EXPECT_EQ(TextBetween("x) : y", " : ", ")"), "");  // closing before the opening's end
  EXPECT_EQ(TextBetween("a:)b", ":", ")"), "");      // closing right at the end of opening
  EXPECT_EQ(TextAfter("t3.NAME", "."), "NAME");
  EXPECT_EQ(TextBefore("t3 : ORDERS (cust_no)", " : "), "t3");
  EXPECT_EQ(TextAfter("abc", "."), "abc");
  EXPECT_EQ(TextBefore("abc", "."), "abc");
  EXPECT_EQ(TextAfter("a.b.c", "."), "b.c");  // first occurrence
  EXPECT_EQ(TextBefore("a.b.c", "."), "a");
  EXPECT_EQ(TextAfter("abc.", "."), "");
  EXPECT_EQ(TextBetween("t1 : ", " : ", " ("), "");
  EXPECT_EQ(TextBefore("", "."), "");
  // Case matters for letters in delimiters.
  EXPECT_EQ(TextAfter("xAy", "a"), "xAy");
}

// A 300-character head pushes every delimiter past position 255, so a search limited to short
// strings would fail here.
TEST(TextHelpers, DelimitersBeyondPosition255) {
  const QString head(300, QLatin1Char('x'));
  EXPECT_EQ(TextAfter(head + ".TAIL", "."), "TAIL");
  EXPECT_EQ(TextBefore(head + ".TAIL", "."), head);
  EXPECT_EQ(TextBetween(head + " : MID (z)", " : ", " ("), "MID");
}

// Only a to z change case: the accented letter stays as it is, so the accented pair differs.
TEST(TextHelpers, UpperAsciiTouchesOnlyAtoZ) {
  EXPECT_EQ(UpperAscii("orders_é1"), QString("ORDERS_é1"));
  EXPECT_TRUE(SameTextAscii("Customer", "CUSTOMER"));
  EXPECT_FALSE(SameTextAscii("café", "CAFÉ"));
  EXPECT_FALSE(SameTextAscii("abc", "abcd"));
}

// Pinning the enum values keeps the ranges IsNonBlobType tests against; a reordered enum fails
// here.
TEST(FieldTypes, NonBlobTypesAreOutside15To22) {
  EXPECT_TRUE(IsNonBlobType(ftAutoInc));  // 14
  EXPECT_FALSE(IsNonBlobType(ftBlob));    // 15
  EXPECT_FALSE(IsNonBlobType(ftMemo));
  EXPECT_FALSE(IsNonBlobType(ftCursor));    // 22
  EXPECT_TRUE(IsNonBlobType(ftFixedChar));  // 23
  EXPECT_TRUE(IsNonBlobType(ftUnknown));
  EXPECT_EQ(int(ftDataSet), 29);
  EXPECT_EQ(int(ftString), 1);
  EXPECT_EQ(int(ftBCD), 8);
}
