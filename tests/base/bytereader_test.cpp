// Little-endian field reading, checked against the fixtures' independent writer.
#include <gtest/gtest.h>

#include <climits>

#include "bytereader.h"
#include "bytes.h"

// Every width at its edges: what the writer puts down, the reader gives back, with the sign
// extended for the signed fields and not for the unsigned ones.
TEST(ByteReader, ReadsBackWhatTheWriterWrote)
{
    fixtures::ByteWriter w;
    w.u8(0xFF);
    w.i8(-128);
    w.u16(0xFFFF);
    w.i16(-32768);
    w.i16(32767);
    w.u32(0xFFFFFFFFu);
    w.i32(INT_MIN);
    w.i32(0x12345678);
    w.u16(0x8001);
    w.u8(0x7F);

    bytereader r{w.data.data()};
    EXPECT_EQ(r.u8(), 0xFFu);
    EXPECT_EQ(r.i8(), -128);
    EXPECT_EQ(r.u16(), 0xFFFFu);
    EXPECT_EQ(r.i16(), -32768);
    EXPECT_EQ(r.i16(), 32767);
    EXPECT_EQ(r.u32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.i32(), INT_MIN);
    EXPECT_EQ(r.i32(), 0x12345678);
    r.skip(1);  // the low byte of 0x8001
    EXPECT_EQ(r.u8(), 0x80u);
    EXPECT_EQ(r.u8(), 0x7Fu);
    EXPECT_EQ(r.p, w.data.data() + w.size());
}

TEST(ByteReader, FieldsAtAPointer)
{
    fixtures::ByteWriter w;
    w.u32(0x80FF0102u);
    const uint8_t *p = w.data.data();
    EXPECT_EQ(rdu16(p), 0x0102u);
    EXPECT_EQ(rdu16(p + 2), 0x80FFu);
    EXPECT_EQ(rdi16(p + 2), -32513);  // 0x80FF as a signed 16-bit field
    EXPECT_EQ(rdu24(p), 0xFF0102u);
    EXPECT_EQ(rdu24(p + 1), 0x80FF01u);
    EXPECT_EQ(rdu32(p), 0x80FF0102u);
    EXPECT_EQ(rdi32(p), (int32_t)0x80FF0102u);
    // The same bytes the other way round, as PNG, JPEG and MIDI store their fields.
    EXPECT_EQ(rdbe16(p), 0x0201u);
    EXPECT_EQ(rdbe32(p), 0x0201FF80u);
}
