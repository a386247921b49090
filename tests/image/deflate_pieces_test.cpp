// SPDX-License-Identifier: GPL-3.0-or-later
// The PNG and TIFF encoders' compression in pieces, read back by zlib itself.
#include "io/SxDeflatePieces.h"
#include "SxParallel.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Deterministic noise.
Bytes noise(size_t n, uint32_t seed = 1) {
    Bytes out(n);
    for (uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return out;
}

// Byte k occurs fib(k + 1) times, shuffled: a Huffman tree 22 levels deep,
// more than deflate's 15 bits allow.
Bytes fibonacci() {
    Bytes out;
    uint32_t a = 1, b = 1;
    for (int k = 0; k < 23; ++k) {
        out.insert(out.end(), a, uint8_t(k));
        const uint32_t next = a + b;
        a = b;
        b = next;
    }
    uint32_t seed = 7;
    for (size_t i = out.size() - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(out[i], out[(seed >> 8) % (i + 1)]);
    }
    return out;
}

Bytes deflated(const Bytes& in, sx::DeflateFrame frame) {
    Bytes buffer;
    const size_t n = sx::DeflatePiece(in.data(), in.size(), frame, &buffer);
    EXPECT_GT(n, 0u);
    buffer.resize(n);
    return buffer;
}

// Inflates a whole stream (raw deflate or zlib); the stream must end exactly
// at the end of the bytes.
Bytes inflated(const Bytes& in, bool raw, size_t expected) {
    z_stream s{};
    EXPECT_EQ(inflateInit2(&s, raw ? -15 : 15), Z_OK);
    Bytes out(expected + 16);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = uInt(in.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    const int rc = inflate(&s, Z_FINISH);
    EXPECT_EQ(rc, Z_STREAM_END) << (s.msg ? s.msg : "");
    EXPECT_EQ(s.avail_in, 0u) << "bytes after the end of the stream";
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

struct DataCase {
    const char* name;
    Bytes bytes;
};

std::vector<DataCase> dataCases() {
    Bytes alternating(100000);
    for (size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = i % 3 ? 17 : 200; // two symbols, never a run of 8
    Bytes runs(300000, 0);
    std::copy_n(noise(20000).begin(), 20000, runs.begin() + 150000); // mostly runs, some noise
    Bytes skewed = noise(200000);
    for (uint8_t& b : skewed)
        b = uint8_t(b < 230 ? 0 : b); // small values dominate, as in filtered rows
    return {
        {"one byte", Bytes{42}},
        {"seven bytes", Bytes{1, 2, 3, 4, 5, 6, 7}},
        {"two symbols", alternating},
        {"noise, one block exactly", noise(128 * 1024)},
        {"noise, a block and a byte", noise(128 * 1024 + 1)},
        {"noise, several blocks", noise(300000)},
        {"too deep a tree", fibonacci()},
        {"skewed", skewed},
        {"runs", runs},
    };
}

TEST(DeflatePiece, ZlibStreamInflatesToTheInput) {
    for (const DataCase& c : dataCases()) {
        SCOPED_TRACE(c.name);
        const Bytes packed = deflated(c.bytes, sx::DeflateFrame::Zlib);
        EXPECT_EQ(inflated(packed, false, c.bytes.size()), c.bytes); // zlib checks the checksum
    }
}

// Raw pieces joined one after another are one deflate stream: each but the
// last ends on a byte boundary without ending the stream.
TEST(DeflatePiece, RawPiecesJoinIntoOneStream) {
    const std::vector<DataCase> cases = dataCases();
    Bytes joined, expected;
    for (size_t i = 0; i < cases.size(); ++i) {
        const bool last = i + 1 == cases.size();
        const Bytes packed =
            deflated(cases[i].bytes, last ? sx::DeflateFrame::RawLast : sx::DeflateFrame::RawContinued);
        joined.insert(joined.end(), packed.begin(), packed.end());
        expected.insert(expected.end(), cases[i].bytes.begin(), cases[i].bytes.end());
        // Each prefix ending on a continued piece is no finished stream yet.
        if (!last) {
            z_stream s{};
            ASSERT_EQ(inflateInit2(&s, -15), Z_OK);
            Bytes out(expected.size() + 16);
            s.next_in = joined.data();
            s.avail_in = uInt(joined.size());
            s.next_out = out.data();
            s.avail_out = uInt(out.size());
            EXPECT_EQ(inflate(&s, Z_SYNC_FLUSH), Z_OK) << cases[i].name;
            EXPECT_EQ(s.total_out, expected.size()) << cases[i].name;
            inflateEnd(&s);
        }
    }
    EXPECT_EQ(inflated(joined, true, expected.size()), expected);
}

// The coding earns its keep: noise costs hardly more than its bytes, skewed
// data and runs far less.
TEST(DeflatePiece, SizesFollowTheData) {
    for (const DataCase& c : dataCases()) {
        const size_t n = deflated(c.bytes, sx::DeflateFrame::Zlib).size();
        const std::string name = c.name;
        if (name.rfind("noise", 0) == 0) {
            EXPECT_LT(n, c.bytes.size() + c.bytes.size() / 100 + 400) << name;
        } else if (name == "skewed" || name == "runs" || name == "two symbols" || name == "too deep a tree") {
            EXPECT_LT(n, c.bytes.size() / 2) << name;
        }
    }
}

class MakePiecesTest : public testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        saved_ = sx::ParallelThreadCount();
        sx::ParallelSetThreadCount(GetParam());
    }
    void TearDown() override { sx::ParallelSetThreadCount(saved_); }

  private:
    int saved_ = 1;
};

// Piece i compresses to i + 1 bytes of value i.
size_t makeSized(int piece, sx::PieceScratch& scratch) {
    scratch.deflated.assign(size_t(piece) + 1, uint8_t(piece));
    return size_t(piece) + 1;
}

TEST_P(MakePiecesTest, DeliversEveryPieceInOrderOnTheCallingThread) {
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<double> told;
    bool bytesRight = true, onCaller = true;
    const std::string failure = sx::MakePieces(
        60, [](int piece, sx::PieceScratch& scratch, std::string*) { return makeSized(piece, scratch); },
        [&](int piece, const uint8_t* bytes, size_t size, std::string*) {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            bytesRight = bytesRight && size == size_t(piece) + 1 &&
                         std::all_of(bytes, bytes + size, [&](uint8_t b) { return b == uint8_t(piece); });
            order.push_back(piece);
            return true;
        },
        [&](double done) {
            onCaller = onCaller && std::this_thread::get_id() == caller;
            told.push_back(done);
            return true;
        });
    EXPECT_EQ(failure, "");
    ASSERT_EQ(order.size(), 60u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    EXPECT_TRUE(bytesRight);
    EXPECT_TRUE(onCaller);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0.0);
    EXPECT_LT(told.back(), 1.0);
}

// Whatever stops the work, nothing is delivered from the failed piece on and
// the reason comes back.
TEST_P(MakePiecesTest, StopsAtTheFirstFailure) {
    struct Case {
        const char* expected;
        int failAt;    // make fails at this piece
        int throwAt;   // make throws bad_alloc at this piece
        int refuseAt;  // deliver refuses this piece
        double cancelAt; // progress answers false from this share on
    };
    const Case cases[] = {
        {"no room", 7, -1, -1, 2.0},
        {"out of memory", -1, 7, -1, 2.0},
        {"disk full", -1, -1, 7, 2.0},
        {"cancelled", -1, -1, -1, 0.0}, // the encoders' own tests stop part way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        int delivered = 0;
        bool inOrder = true;
        const std::string failure = sx::MakePieces(
            40,
            [&](int piece, sx::PieceScratch& scratch, std::string* reason) -> size_t {
                if (piece == c.throwAt)
                    throw std::bad_alloc();
                if (piece == c.failAt) {
                    *reason = "no room";
                    return 0;
                }
                return makeSized(piece, scratch);
            },
            [&](int piece, const uint8_t*, size_t, std::string* reason) {
                if (piece == c.refuseAt) {
                    *reason = "disk full";
                    return false;
                }
                inOrder = inOrder && piece == delivered;
                ++delivered;
                return true;
            },
            [&](double done) { return done < c.cancelAt; });
        EXPECT_EQ(failure, c.expected);
        EXPECT_TRUE(inOrder);
        EXPECT_LE(delivered, c.cancelAt > 1.0 ? 7 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, MakePiecesTest, testing::Values(1, 2, 4));

} // namespace
