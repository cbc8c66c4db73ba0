/*
 * Checks the binary table format at two levels. BytesConverter turns single values into big-endian
 * bytes and reads them back through a moving cursor that remembers its first failure.
 * ByteSerialize builds on it, walking a record's Describe() list to write or read whole records
 * and keyed tables. The format carries no type tags, so values must be read in the order and with
 * the types they were written. Damaged input gives no table and an error line, while zero or
 * negative lengths count as empty.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/tables/ByteSerialize.h"
#include "data/tables/BytesConverter.h"
#include "data/catalogue/ConfigRecords.h"
#include "engine/Log.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The smallest table record: an integer key and a name.
struct NamedRecord {
    std::int32_t id = 0;
    std::string name;

    // The local static is built on the first call and shared by all later ones. The order of the
    // fields here is also their order in the bytes, and PrimeKeyAttribute marks the one that
    // serves as the table key.
    static const RecordInfo<NamedRecord>& Describe() {
        static const RecordInfo<NamedRecord> info("NamedRecord", {"named", "Config.xlsx"},
            {Field("id", &NamedRecord::id, PrimeKeyAttribute{}), Field("name", &NamedRecord::name)});
        return info;
    }
};

// One field of every kind, and one the codec does not handle (a plain list).
struct EveryKind {
    std::int32_t i = 0;
    // The non-zero default makes a skipped field visible: after reading, 7 and 8 must still be
    // there.
    std::vector<int> list{7, 8};
    std::int16_t s = 0;
    // A 64-bit integer takes no bytes in a record either, although BytesConverter can write one by
    // itself. The default of 99 shows whether it was left alone.
    std::int64_t l = 99;
    float f = 0;
    double d = 0;
    bool b = false;
    std::uint8_t byte = 0;
    std::string text;
    // An array field may be absent, which is distinct from its elements being zero; absent
    // compares equal to std::nullopt.
    TableArray<std::int32_t> ints;
    TableArray<std::int16_t> shorts;
    TableArray<float> floats;
    TableArray<double> doubles;
    TableArray<std::string> strings;
    TableArray<std::uint8_t> bytes;
    TableArray<bool> bools;

    // The positions matter to the tests, which look up index 1 for list and index 9 for ints.
    // Inserting a field ahead of them shifts both.
    static const RecordInfo<EveryKind>& Describe() {
        static const RecordInfo<EveryKind> info("EveryKind", {"every", "Config.xlsx"},
            {
                Field("i", &EveryKind::i, PrimeKeyAttribute{}),
                Field("list", &EveryKind::list),
                Field("s", &EveryKind::s),
                Field("l", &EveryKind::l),
                Field("f", &EveryKind::f),
                Field("d", &EveryKind::d),
                Field("b", &EveryKind::b),
                Field("byte", &EveryKind::byte),
                Field("text", &EveryKind::text),
                Field("ints", &EveryKind::ints, ArraySizeAttribute{4}),
                Field("shorts", &EveryKind::shorts),
                Field("floats", &EveryKind::floats),
                Field("doubles", &EveryKind::doubles),
                Field("strings", &EveryKind::strings),
                Field("bytes", &EveryKind::bytes),
                Field("bools", &EveryKind::bools),
            });
        return info;
    }
};

// Joins the parts in the order given, with nothing between them, just as the format lays values
// side by side.
Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The argument's type picks the width, so int16_t{-2} becomes the two bytes FF FE. Strings and
// arrays start with a two-byte length: "Bo" is 0, 2 and then its two characters, and an array
// holding one short is 0, 1 and then 0, 1.
TEST(BytesConverterTest, WritesBigEndianOnEveryDevice) {
    EXPECT_EQ(BytesConverter::GetBytes(1), (Bytes{0, 0, 0, 1}));
    EXPECT_EQ(BytesConverter::GetBytes(1.0f), (Bytes{0x3F, 0x80, 0, 0}));
    EXPECT_EQ(BytesConverter::GetBytes(std::int16_t{-2}), (Bytes{0xFF, 0xFE}));
    EXPECT_EQ(BytesConverter::GeyBytes(std::int64_t{0x0102030405060708}), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(BytesConverter::GetBytes(1.0), (Bytes{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(BytesConverter::GetBytes("Bo"), (Bytes{0, 2, 0x42, 0x6F}));
    EXPECT_EQ(BytesConverter::GetBytes(std::vector<std::int16_t>{1}), (Bytes{0, 1, 0, 1}));
    EXPECT_EQ(BytesConverter::GetBytes(true), (Bytes{1}));
}

TEST(BytesConverterTest, ReadsEveryKindBack) {
    // Each Pop call below has to match this list in order and type, since nothing in the bytes
    // says what comes next. The accented letter checks that text with more bytes than characters
    // comes back whole.
    const Bytes bytes = Concat({BytesConverter::GetBytes(-5), BytesConverter::GetBytes(std::int16_t{300}),
        BytesConverter::GeyBytes(std::int64_t{-1}), BytesConverter::GetBytes(2.5f), BytesConverter::GetBytes(-0.25),
        BytesConverter::GetBytes(true), BytesConverter::GetBytes(std::uint8_t{200}), BytesConverter::GetBytes("héllo"),
        BytesConverter::GetBytes(std::vector<std::int32_t>{1, -2}), BytesConverter::GetBytes(std::vector<float>{0.5f}),
        BytesConverter::GetBytes(std::vector<double>{1e300}), BytesConverter::GetBytes(std::vector<std::string>{"a", ""}),
        BytesConverter::GetBytes(std::vector<std::uint8_t>{9, 8}), BytesConverter::GetBytes(std::vector<bool>{true, false})});
    BytesConverter reader(bytes, 0);
    EXPECT_EQ(reader.PopInt(), -5);
    EXPECT_EQ(reader.PopShort(), 300);
    EXPECT_EQ(reader.PopLong(), -1);
    EXPECT_EQ(reader.PopFloat(), 2.5f);
    EXPECT_EQ(reader.PopDouble(), -0.25);
    EXPECT_TRUE(reader.PopBoolean());
    EXPECT_EQ(reader.PopByte(), 200);
    EXPECT_EQ(reader.PopString(), "héllo");
    EXPECT_EQ(reader.PopIntArr(), (std::vector<std::int32_t>{1, -2}));
    EXPECT_EQ(reader.PopFloatArr(), (std::vector<float>{0.5f}));
    EXPECT_EQ(reader.PopDoubleArr(), (std::vector<double>{1e300}));
    EXPECT_EQ(reader.PopStringArr(), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(reader.PopByteArr(), (std::vector<std::uint8_t>{9, 8}));
    EXPECT_EQ(reader.PopBooleanArr(), (std::vector<bool>{true, false}));
    EXPECT_FALSE(reader.Failed());
    // The cursor ends exactly at the end, so no read took too few or too many bytes.
    EXPECT_EQ(reader.Position(), static_cast<int>(bytes.size()));
}

TEST(BytesConverterTest, ZeroOrNegativeLengthsConsumeOnlyTheLengthBytes) {
    // Reads as string length 0, string length -2 (FF FE), array count 0, array count -32768 (80
    // 00), and then the integer 7. If any of the four moved the cursor beyond its own two bytes,
    // the last read would not give 7.
    const Bytes bytes{0, 0, 0xFF, 0xFE, 0, 0, 0x80, 0x00, 0, 0, 0, 7};
    BytesConverter reader(bytes, 0);
    EXPECT_EQ(reader.PopString(), "");
    EXPECT_EQ(reader.PopString(), "");
    EXPECT_EQ(reader.PopIntArr(), std::nullopt);
    EXPECT_EQ(reader.PopByteArr(), std::nullopt);
    EXPECT_EQ(reader.PopInt(), 7);
    EXPECT_FALSE(reader.Failed());
}

TEST(BytesConverterTest, RunningOutOfBytesFailsWithTheRightKind) {
    struct Case {
        const char* name;
        Bytes bytes;
        BytesError error;
    };
    // Which error is raised depends on what is left at the failing read. With no bytes left it is
    // InvalidOperation; with some but too few it is OutOfRange. So {0, 2} reads its length and
    // then finds nothing, while {0, 9, 'a', 'b'} wants nine bytes and has two.
    const Case cases[] = {
        {"nothing left", {}, BytesError::InvalidOperation},
        {"an int cut short", {0, 0, 1}, BytesError::OutOfRange},
        {"a string length past the end", {0, 9, 'a', 'b'}, BytesError::OutOfRange},
        {"a string length without its text", {0, 2}, BytesError::InvalidOperation},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        BytesConverter reader(testCase.bytes, 0);
        // The size of 3 singles out the integer case. Another case with three bytes would be read
        // as an integer too, whatever its name says.
        if (testCase.bytes.size() == 3) {
            reader.PopInt();
        } else {
            reader.PopString();
        }
        EXPECT_EQ(reader.Error(), testCase.error);
        // A failed cursor stays failed and yields defaults.
        EXPECT_EQ(reader.PopInt(), 0);
        EXPECT_TRUE(reader.Failed());
    }
    BytesConverter empty(Bytes{}, 0);
    empty.PopShort();
    EXPECT_EQ(empty.ErrorMessage(), "字节数组不足");
    // A start position before the first byte shows up as a failure by the first read, without
    // touching the bytes.
    BytesConverter outside(Bytes{1, 2}, -1);
    outside.PopByte();
    EXPECT_TRUE(outside.Failed());
}

TEST(ByteSerializeTest, OneRecordTableIsTheFourteenBytesOfTheFormat) {
    // Two bytes of record count (1), four of key (7), four of the record's own id (7), two of name
    // length (2) and the two letters: 2 + 4 + 4 + 2 + 2 = 14. The key is stored twice, once for
    // the table and once as a field.
    const Bytes file{0x00, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x07, 0x00, 0x02, 0x42, 0x6F};
    const auto table = ByteSerialize::ReadTable<NamedRecord>(file);
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->Size(), 1u);
    EXPECT_EQ(table->Find(7)->name, "Bo");

    OrderedTable<std::int32_t, NamedRecord> written;
    written.Set(7, NamedRecord{7, "Bo"});
    EXPECT_EQ(ByteSerialize::WriteTable(written), file);
}

TEST(ByteSerializeTest, UnhandledFieldsTakeNoBytesAndEveryOtherKindRoundTrips) {
    EveryKind record;
    record.i = 3;
    record.list = {1, 2, 3};
    record.s = -7;
    record.l = 5;
    record.f = 1.5f;
    record.d = 2.25;
    record.b = true;
    record.byte = 0xAB;
    record.text = "text";
    record.ints = std::vector<std::int32_t>{4, 5};
    record.shorts = std::vector<std::int16_t>{6};
    record.floats = std::vector<float>{7.5f};
    record.doubles = std::vector<double>{8.5};
    record.strings = std::vector<std::string>{"x", "yz"};
    record.bytes = std::vector<std::uint8_t>{1};
    record.bools = std::vector<bool>{false, true};

    const auto bytes = ByteSerialize::SerializeObject(record);
    ASSERT_TRUE(bytes.has_value());
    // 4 + 2 + 4 + 8 + 1 + 1 + 6, then the arrays: 10 + 4 + 6 + 10 + 9 + 3 + 4.
    EXPECT_EQ(bytes->size(), 26u + 46u);

    BytesConverter reader(*bytes, 0);
    const EveryKind back = ByteSerialize::DeserializationBytes<EveryKind>(reader);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.Position(), static_cast<int>(bytes->size()));
    EXPECT_EQ(back.list, (std::vector<int>{7, 8})); // the default: no bytes for it
    // The record was written with l set to 5, but no bytes were spent on it, so the reader leaves
    // the default.
    EXPECT_EQ(back.l, 99);
    EXPECT_EQ(back.s, -7);
    EXPECT_EQ(back.f, 1.5f);
    EXPECT_EQ(back.d, 2.25);
    EXPECT_TRUE(back.b);
    EXPECT_EQ(back.byte, 0xAB);
    EXPECT_EQ(back.text, "text");
    EXPECT_EQ(back.ints, record.ints);
    EXPECT_EQ(back.shorts, record.shorts);
    EXPECT_EQ(back.floats, record.floats);
    EXPECT_EQ(back.doubles, record.doubles);
    EXPECT_EQ(back.strings, record.strings);
    EXPECT_EQ(back.bytes, record.bytes);
    EXPECT_EQ(back.bools, record.bools);

    // An absent array is written as a count of 0 and reads back absent.
    EveryKind empty;
    const auto emptyBytes = ByteSerialize::SerializeObject(empty);
    ASSERT_TRUE(emptyBytes.has_value());
    BytesConverter emptyReader(*emptyBytes, 0);
    EXPECT_EQ(ByteSerialize::DeserializationBytes<EveryKind>(emptyReader).ints, std::nullopt);
    // The declared size of 4 is only carried as a description: the two integers above were written
    // as two, without padding.
    EXPECT_EQ(EveryKind::Describe().Fields()[9].arraySize->Size, 4);
    EXPECT_EQ(EveryKind::Describe().Fields()[1].kind, FieldKind::Unhandled);
}

TEST(ByteSerializeTest, DuplicateKeysKeepTheFirstPlaceAndTheLastRecord) {
    // Three records with keys 2, 1 and 2, followed by two stray bytes. The second record for key 2
    // replaces "old" with "new" but keeps position 0, so the table holds two entries. Reading
    // stops after the counted records, so the stray bytes do no harm.
    const Bytes file = Concat({BytesConverter::GetBytes(std::int16_t{3}), BytesConverter::GetBytes(2),
        BytesConverter::GetBytes(2), BytesConverter::GetBytes("old"), BytesConverter::GetBytes(1),
        BytesConverter::GetBytes(1), BytesConverter::GetBytes("one"), BytesConverter::GetBytes(2),
        BytesConverter::GetBytes(2), BytesConverter::GetBytes("new"), Bytes{0xDE, 0xAD}});
    const auto table = ByteSerialize::ReadTable<RandomName>(file);
    ASSERT_TRUE(table.has_value());
    ASSERT_EQ(table->Size(), 2u);
    EXPECT_EQ(table->Entries()[0].first, 2);
    EXPECT_EQ(table->Entries()[0].second.name, "new");
    EXPECT_EQ(table->Entries()[1].second.name, "one");
}

// Damaged table files: the table is dropped whole, with the reader's error line.
TEST(ByteSerializeTest, DamagedTableFilesYieldNoTable) {
    // Count 2, key 4, id 4, name length 2 and eleven letters: 23 bytes. Cutting the last 13
    // removes the name with its length and leaves the first ten, which the cases below reuse.
    const Bytes good = Concat({BytesConverter::GetBytes(std::int16_t{1}), BytesConverter::GetBytes(1),
        BytesConverter::GetBytes(1), BytesConverter::GetBytes("Flag_France")});
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    // The expected message follows from where the bytes end. A count of 5 over one complete record
    // finds nothing left for the second, whereas a length of 40 with one letter, or two bytes of a
    // four-byte key, has some but too few.
    const Case cases[] = {
        {"zero bytes", {}, "字节数组不足"},
        {"one byte", {0}, BytesConverter::OutOfRangeMessage},
        {"count larger than the content",
            Concat({BytesConverter::GetBytes(std::int16_t{5}), Bytes(good.begin() + 2, good.end())}), "字节数组不足"},
        {"string length past the end", Concat({Bytes(good.begin(), good.end() - 13), Bytes{0, 40, 'F'}}),
            BytesConverter::OutOfRangeMessage},
        {"truncated in the middle of a key", Bytes(good.begin(), good.begin() + 4), BytesConverter::OutOfRangeMessage},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        LogCapture capture;
        EXPECT_FALSE(ByteSerialize::ReadTable<FlagName>(testCase.bytes).has_value());
        EXPECT_TRUE(capture.HasError(testCase.error));
    }

    // A negative string length is not damage: it reads as the empty string.
    const Bytes negative = Concat({Bytes(good.begin(), good.end() - 13), Bytes{0x80, 0x01}});
    const auto table = ByteSerialize::ReadTable<FlagName>(negative);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(table->Find(1)->name, "");

    const auto empty = ByteSerialize::ReadTable<FlagName>(Bytes{0, 0});
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->Empty());
    // FF FF is a record count of -1, which gives an empty table and not a missing one.
    const auto negativeCount = ByteSerialize::ReadTable<FlagName>(Bytes{0xFF, 0xFF});
    ASSERT_TRUE(negativeCount.has_value());
    EXPECT_TRUE(negativeCount->Empty());
}

TEST(ByteSerializeTest, DerivedRecordTypesShareTheirBaseDeclaration) {
    // The derived type has its own sheet name, but its field list is as long as the base's and
    // keeps the same key field. The round trip below then proves that inherited members are
    // written and read through it.
    const auto& tank = TankConfigure::Describe();
    EXPECT_EQ(tank.Excel().Sheet, "tank");
    EXPECT_EQ(tank.Excel().WorkBook, "Config.xlsx");
    ASSERT_EQ(tank.Fields().size(), PlayerConfigure::Describe().Fields().size());
    EXPECT_EQ(tank.KeyField()->name, "id");

    OrderedTable<std::int32_t, TankConfigure> table;
    TankConfigure skin;
    skin.id = 4;
    skin.name = "Thunder";
    skin.prefab = "Prefabs/Tank_004";
    skin.lockType = 2;
    skin.propertyValue = 10;
    table.Set(4, skin);
    const auto bytes = ByteSerialize::WriteTable(table);
    ASSERT_TRUE(bytes.has_value());
    const auto back = ByteSerialize::ReadTable<TankConfigure>(*bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Find(4)->name, "Thunder");
    EXPECT_EQ(back->Find(4)->prefab, "Prefabs/Tank_004");
    EXPECT_EQ(back->Find(4)->propertyValue, 10);
    EXPECT_EQ(FlagName::Describe().Excel().Sheet, "flag");
}

// Lengths are signed 16-bit values, so 32767 is the largest that fits and 40000 would read back as
// negative. A record then yields no value at all, and a bare array yields no bytes, so no
// half-written data can reach a file.
TEST(ByteSerializeTest, ValuesTooLongForTheirLengthFieldAreNotWritten) {
    LogCapture capture;
    NamedRecord record{1, std::string(40000, 'x')};
    EXPECT_FALSE(ByteSerialize::SerializeObject(record).has_value());
    EXPECT_TRUE(BytesConverter::GetBytes(std::vector<std::int32_t>(40000)).empty());
    EXPECT_GE(capture.CountErrors(), 1);
}

} // namespace
