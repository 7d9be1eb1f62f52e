/*
 * Tests WRec construction and the global buffer pool. GetBuf hands out the first free buffer in
 * creation order, or makes a new one when none is free. FreeBuf marks a buffer free, destroying it
 * instead when the pool holds more than kBufPoolKeep, and raises kBufNotInUse for anything it does
 * not hold in use. DeInitBuf destroys every buffer, and GetBuf without InitBuf creates the pool.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "messages/errors.h"
#include "recfile/buf_pool.h"
#include "recfile/wrec.h"
#include "tests/support/raises.h"

namespace tef {
namespace {

// Every test starts and ends with no pool, whatever other tests left behind.
class BufPoolTest : public ::testing::Test {
 protected:
  // Destroying the pool first drops whatever earlier tests left, so counts start at 0.
  void SetUp() override {
    DeInitBuf();
    InitBuf();
  }
  void TearDown() override { DeInitBuf(); }

  // Takes n buffers from the pool.
  static std::vector<WRec*> Take(int n) {
    std::vector<WRec*> recs;
    for (int i = 0; i < n; ++i) recs.push_back(GetBuf());
    return recs;
  }
};

TEST(WRecTest, NewBufferHasEmptyPrefixAndTheAskedCapacity) {
  const struct {
    int asked;
    int capacity;
  } cases[] = {{100, 100}, {1, 1}, {0, 0}, {-5, 0}};
  for (const auto& c : cases) {
    WRec rec(c.asked);
    EXPECT_EQ(rec.GSize(), c.capacity) << "WRec(" << c.asked << ")";
    EXPECT_EQ(rec.Type, 0);
    EXPECT_EQ(rec.Adr, EmptyAdr);
    EXPECT_EQ(rec.Len, 0);
  }
  WRec standard;
  EXPECT_EQ(standard.GSize(), UseLenRec);
  // Writing the last byte checks that all UseLenRec bytes belong to the buffer.
  standard.Buf[UseLenRec - 1] = 'z';  // the whole capacity is writable
}

TEST_F(BufPoolTest, ReleasedBufferIsHandedOutFirst) {
  WRec* first = GetBuf();
  WRec* second = GetBuf();
  EXPECT_NE(first, second);
  EXPECT_EQ(GBufCount(), 2);

  FreeBuf(first);
  EXPECT_EQ(GetBuf(), first);
  EXPECT_EQ(GBufCount(), 2);
}

TEST_F(BufPoolTest, FirstFreeBufferInCreationOrderIsTaken) {
  std::vector<WRec*> recs = Take(4);
  FreeBuf(recs[3]);
  FreeBuf(recs[1]);
  EXPECT_EQ(GetBuf(), recs[1]);
  EXPECT_EQ(GetBuf(), recs[3]);
  EXPECT_EQ(GBufCount(), 4);
}

// A reused buffer is not cleared: its prefix and body come back as they were left.
TEST_F(BufPoolTest, ReusedBufferKeepsItsPrefixAndBody) {
  WRec* rec = GetBuf();
  EXPECT_EQ(rec->GSize(), UseLenRec);
  rec->Type = 0x85;
  rec->Adr = 1234;
  rec->Len = 3;
  std::memcpy(rec->Buf, "abc", 3);
  FreeBuf(rec);

  WRec* again = GetBuf();
  ASSERT_EQ(again, rec);
  EXPECT_EQ(again->Type, 0x85);
  EXPECT_EQ(again->Adr, 1234u);
  EXPECT_EQ(again->Len, 3);
  EXPECT_EQ(std::memcmp(again->Buf, "abc", 3), 0);
}

TEST_F(BufPoolTest, ReleaseIntoAFullPoolDestroysTheBuffer) {
  for (int released : {0, 7, 15}) {
    DeInitBuf();
    // Sixteen buffers are taken, one more than kBufPoolKeep, whichever of them is released.
    std::vector<WRec*> recs = Take(kBufPoolKeep + 1);
    ASSERT_EQ(GBufCount(), 16);

    FreeBuf(recs[released]);
    EXPECT_EQ(GBufCount(), 15) << "released #" << released;
    // The remaining 15 are all in use, so the next request makes a new one.
    GetBuf();
    EXPECT_EQ(GBufCount(), 16) << "released #" << released;
  }
}

TEST_F(BufPoolTest, ReleaseIntoAPoolOfFifteenKeepsTheBuffer) {
  std::vector<WRec*> recs = Take(kBufPoolKeep);
  for (WRec* rec : recs) FreeBuf(rec);
  EXPECT_EQ(GBufCount(), kBufPoolKeep);
  // Once all fifteen are freed, the first one created is handed out first.
  EXPECT_EQ(GetBuf(), recs[0]);
}

TEST_F(BufPoolTest, ReleasingWhatThePoolDoesNotHoldInUseRaisesMessage4) {
  WRec outside;
  // A WRec not made by GetBuf, a null pointer, a second release and a release after DeInitBuf each
  // raise kBufNotInUse.
  EXPECT_RAISES_TEXT(FreeBuf(&outside), ZError, kBufNotInUse, "") << "a buffer not from GetBuf";
  EXPECT_RAISES_TEXT(FreeBuf(nullptr), ZError, kBufNotInUse, "") << "null";

  WRec* twice = GetBuf();
  FreeBuf(twice);
  EXPECT_RAISES_TEXT(FreeBuf(twice), ZError, kBufNotInUse, "") << "a buffer released twice";
  // The refused second release neither destroyed nor added a buffer.
  EXPECT_EQ(GBufCount(), 1) << "a refused release must leave the pool alone";

  DeInitBuf();
  EXPECT_RAISES_TEXT(FreeBuf(&outside), ZError, kBufNotInUse, "") << "no pool at all";
}

TEST_F(BufPoolTest, DeInitDestroysEveryBufferAndAFreshPoolStartsEmpty) {
  Take(3);
  FreeBuf(GetBuf());
  DeInitBuf();
  EXPECT_EQ(GBufCount(), 0);

  InitBuf();
  EXPECT_EQ(GBufCount(), 0);
  GetBuf();
  EXPECT_EQ(GBufCount(), 1);
}

TEST_F(BufPoolTest, InitOnAnExistingPoolKeepsItsBuffers) {
  WRec* rec = GetBuf();
  InitBuf();
  EXPECT_EQ(GBufCount(), 1);
  InitBuf("tef5_291.exe");  // the text is not consulted
  EXPECT_EQ(GBufCount(), 1);
  FreeBuf(rec);  // still known as in use
}

TEST_F(BufPoolTest, GetWithoutInitCreatesThePool) {
  DeInitBuf();
  // The first GetBuf after DeInitBuf makes the pool and a single buffer.
  WRec* rec = GetBuf();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(GBufCount(), 1);
  FreeBuf(rec);
}

}  // namespace
}  // namespace tef
