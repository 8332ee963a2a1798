/*
 * Reads the generated databases back with the plug-in's readers and checks them against the
 * controller sources they came from. For a sample of registers of each kind, the installed files
 * must return a record with the source's addresses, group, reset value and fields. The version 2
 * to 4 test copies must return the same lists as the version 5 files for the same keys. The IP
 * databases and the combined-field database are checked in the same way. The controllers are built
 * once and shared by every test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>

#include "plugins/regdesk/core/database/combine_field_db.h"
#include "plugins/regdesk/core/database/field_text.h"
#include "plugins/regdesk/core/database/ip_db.h"
#include "plugins/regdesk/core/database/register_db.h"
#include "tools/datagen/controller_source.h"
#include "tools/datagen/output_files.h"

namespace vorlik::datagen {
namespace {

const std::vector<ControllerSource>& Controllers() {
  // The function-local static runs BuildControllers once, on the first call, and every test reuses
  // the result.
  static const std::vector<ControllerSource> controllers = BuildControllers();
  return controllers;
}

std::string Folder(const ControllerSource& c) {
  // The ProgramFolder directory for this controller, which is the same "<scaler name>/" that
  // ControllerFiles uses.
  return VORLIK_BIN_DIR + c.scalerName + "/";
}

// Example: ID 65, "DB", version 3 gives test_data/65/DB_v3.bin, which is the TestData path
// ControllerFiles writes.
std::string TestFile(const ControllerSource& c, const char* name, uint32_t version) {
  return VORLIK_CONTROLLER_DATA "test_data/" + std::to_string(c.scalerId) + "/" + name + "_v" +
         std::to_string(version) + ".bin";
}

regdesk::CLxReg KeyOf(const RegisterSource& reg) {
  // The key uses the same type numbers as the writer's ViewOf. Its from and to are both the
  // register's first address and first index.
  regdesk::CLxReg key;
  key.addrFrom = key.addrTo = reg.address;
  key.indexFrom = key.indexTo = reg.index;
  key.page = reg.page;
  switch (reg.access) {
    case Access::Plain:
      key.type = 1;
      break;
    case Access::Wide32:
      key.type = 1;
      key.is32Bit = 1;
      break;
    case Access::Port:
      key.type = 2;
      break;
    case Access::PagedPort:
      key.type = 3;
      break;
    case Access::OsdByte:
      key.type = 4;
      break;
    case Access::UsbByte:
      key.type = 5;
      break;
  }
  return key;
}

// A spread of each kind of register: plain, wider than one address, port, paged port, OSD, USB;
// about eight of each.
std::vector<const RegisterSource*> Sample(const std::vector<RegisterSource>& registers) {
  using Kind = std::pair<Access, bool>;
  // A kind is the access together with whether the register spans more than one address.
  const auto kindOf = [](const RegisterSource& reg) {
    return Kind{reg.access, reg.addressTo != reg.address};
  };
  std::map<Kind, size_t> count, seen;
  for (const RegisterSource& reg : registers) ++count[kindOf(reg)];
  std::vector<const RegisterSource*> sample;
  for (const RegisterSource& reg : registers) {
    const Kind kind = kindOf(reg);
    // Takes every n-th register of each kind, with n = count / 8 but at least 1. So 20 port
    // registers give n = 2 and 10 samples, and 5 registers are all taken.
    if (seen[kind]++ % std::max<size_t>(1, count[kind] / 8) == 0) sample.push_back(&reg);
  }
  return sample;
}

void ExpectRecordOf(const std::vector<regdesk::CLxReg>& found, const RegisterSource& source,
                    const ControllerSource& c) {
  // A key can return several records, so the source is matched by name.
  const auto match = std::ranges::find(found, source.name, &regdesk::CLxReg::name);
  ASSERT_NE(match, found.end()) << c.scalerName << " " << source.name;
  EXPECT_EQ(match->addrFrom, source.address);
  EXPECT_EQ(match->addrTo, source.addressTo);
  EXPECT_EQ(match->ipName, c.groups[source.group].name);
  // attrA holds the reset value.
  EXPECT_EQ(match->attrA, source.resetValue);
  ASSERT_EQ(match->fields.size(), source.fields.size());
  for (size_t f = 0; f < source.fields.size(); ++f) {
    EXPECT_EQ(match->fields[f].name, source.fields[f].name);
    EXPECT_EQ(match->fields[f].bitLow, source.fields[f].bitLow);
    EXPECT_EQ(match->fields[f].bitHigh, source.fields[f].bitHigh);
    EXPECT_EQ(match->fields[f].combineLow, source.fields[f].combineLow);
    EXPECT_EQ(match->fields[f].combineHigh, source.fields[f].combineHigh);
  }
}

TEST(GeneratedDatabases, FindTheirRegistersWithFields) {
  for (const ControllerSource& c : Controllers()) {
    for (const auto& [registers, file] :
         {std::pair{&c.registers, "DB.bin"}, std::pair{&c.registers32, "32BitDB.bin"}}) {
      // Controllers without 32-bit registers have no 32BitDB.bin to check.
      if (registers->empty()) continue;
      for (const RegisterSource* reg : Sample(*registers)) {
        regdesk::CLxDBReg reader;
        std::vector<regdesk::CLxReg> found;
        ASSERT_TRUE(reader.Load(Folder(c) + file, KeyOf(*reg), found)) << c.scalerName;
        ExpectRecordOf(found, *reg, c);
      }
    }
  }
}

// What versions 2 and 3 carry; version 4 adds the note.
void ExpectSameLists(const std::vector<regdesk::CLxReg>& old,
                     const std::vector<regdesk::CLxReg>& v5, uint32_t version) {
  // The lists must match record by record in order. Fields are compared as the plug-in shows them,
  // through FieldShownName and FieldShownBits.
  ASSERT_EQ(old.size(), v5.size());
  for (size_t i = 0; i < old.size(); ++i) {
    EXPECT_EQ(old[i].name, v5[i].name);
    EXPECT_EQ(old[i].type, v5[i].type);
    EXPECT_EQ(old[i].addrFrom, v5[i].addrFrom);
    EXPECT_EQ(old[i].addrTo, v5[i].addrTo);
    EXPECT_EQ(old[i].indexFrom, v5[i].indexFrom);
    EXPECT_EQ(old[i].indexTo, v5[i].indexTo);
    EXPECT_EQ(old[i].page, v5[i].page);
    EXPECT_EQ(old[i].is32Bit, v5[i].is32Bit);
    EXPECT_EQ(old[i].attrA, v5[i].attrA);
    EXPECT_EQ(old[i].ipName, v5[i].ipName);
    EXPECT_EQ(old[i].ipText, v5[i].ipText);
    // Versions 2 and 3 carry no note and must read back as empty; version 4 must match the version
    // 5 note.
    EXPECT_EQ(old[i].note, version >= 4 ? v5[i].note : "");
    ASSERT_EQ(old[i].fields.size(), v5[i].fields.size());
    for (size_t f = 0; f < old[i].fields.size(); ++f) {
      EXPECT_EQ(regdesk::FieldShownName(old[i].fields[f]),
                regdesk::FieldShownName(v5[i].fields[f]));
      EXPECT_EQ(regdesk::FieldShownBits(old[i].fields[f]),
                regdesk::FieldShownBits(v5[i].fields[f]));
      EXPECT_EQ(old[i].fields[f].attrB, v5[i].fields[f].attrB);
      EXPECT_EQ(old[i].fields[f].textA, v5[i].fields[f].textA);
    }
  }
}

TEST(GeneratedDatabases, OlderLayoutsGiveTheSameListForTheSameKey) {
  size_t compared = 0;
  for (const ControllerSource& c : Controllers()) {
    if (!HasLayoutCopies(c.scalerId)) continue;
    for (const auto& [registers, name] :
         {std::pair{&c.registers, "DB"}, std::pair{&c.registers32, "32BitDB"}}) {
      if (registers->empty()) continue;
      for (const RegisterSource* reg : Sample(*registers)) {
        // A plain key over a port data register matches nothing; a port key matches every port
        // kind at its address: both are lists worth comparing.
        for (regdesk::CLxReg key : {KeyOf(*reg), [&] {
                                      regdesk::CLxReg plain = KeyOf(*reg);
                                      // Type 1 becomes 2 and any other type becomes 1, so each
                                      // register is also looked up under the other kind of key.
                                      plain.type = plain.type == 1 ? 2 : 1;
                                      return plain;
                                    }()}) {
          regdesk::CLxDBReg reader;
          std::vector<regdesk::CLxReg> v5;
          ASSERT_TRUE(reader.Load(Folder(c) + name + ".bin", key, v5));
          for (uint32_t version : {2u, 3u, 4u}) {
            std::vector<regdesk::CLxReg> old;
            ASSERT_TRUE(reader.Load(TestFile(c, name, version), key, old)) << version;
            // After each load the reader reports the layout version of the file it just read.
            EXPECT_EQ(reader.version, version);
            ExpectSameLists(old, v5, version);
            ++compared;
          }
        }
      }
    }
  }
  // Requires at least 201 comparisons, so the test fails if the sample or the set of copied
  // controllers shrinks to almost nothing.
  EXPECT_GT(compared, 200u);
}

TEST(GeneratedDatabases, IpListsAgreeInEveryVersion) {
  for (const ControllerSource& c : Controllers()) {
    regdesk::CLxDBIP reader;
    std::vector<regdesk::CLxIp> current;
    ASSERT_TRUE(reader.Load(Folder(c) + "IPDB.bin", current));
    // The installed IPDB is written in version 4 and lists every group in source order, not only
    // the groups that are used.
    EXPECT_EQ(reader.version, 4u);
    ASSERT_EQ(current.size(), c.groups.size());
    for (size_t g = 0; g < c.groups.size(); ++g) {
      EXPECT_EQ(current[g].name, c.groups[g].name);
      EXPECT_EQ(current[g].ipTextA, c.groups[g].title);
      EXPECT_EQ(current[g].ipTags, c.groups[g].tags);
    }
    if (!HasLayoutCopies(c.scalerId)) continue;
    for (uint32_t version : {2u, 3u}) {
      std::vector<regdesk::CLxIp> old;
      ASSERT_TRUE(reader.Load(TestFile(c, "IPDB", version), old));
      ASSERT_EQ(old.size(), current.size());
      for (size_t i = 0; i < old.size(); ++i) {
        // Between old and current lists, only these texts and the two values are compared; tags
        // are checked only against the version 4 file.
        for (auto text :
             {&regdesk::CLxIp::name, &regdesk::CLxIp::ipTextA, &regdesk::CLxIp::ipTextB,
              &regdesk::CLxIp::ipTextC, &regdesk::CLxIp::ipTextF, &regdesk::CLxIp::ipTextG,
              &regdesk::CLxIp::ipTextH, &regdesk::CLxIp::ipTextI})
          EXPECT_EQ(old[i].*text, current[i].*text);
        EXPECT_EQ(old[i].ipValueB, current[i].ipValueB);
        EXPECT_EQ(old[i].ipValueC, current[i].ipValueC);
      }
    }
  }
}

std::string Lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return text;
}

TEST(GeneratedDatabases, CombinedFieldsMatchTheFieldsOfTheirRegisters) {
  for (const ControllerSource& c : Controllers()) {
    for (const CombinedFieldSource& source : c.combinedFields) {
      regdesk::CLxCombineField field;
      // The lookup takes the group and field names in lower case.
      ASSERT_TRUE(regdesk::FindCombineField(Folder(c) + "CombineFieldDB.bin",
                                            Lower(c.groups[source.group].name),
                                            Lower(source.fieldName), field));
      EXPECT_EQ(field.valueHigh, source.valueHigh);
      ASSERT_EQ(field.parts.size(), source.parts.size());
      for (const regdesk::CLxCombineFieldUint& part : field.parts) {
        // Part addresses above 0xFFFF are looked up in 32BitDB.bin with a 32-bit key, and the
        // others in DB.bin.
        const bool wide = part.address > 0xFFFF;
        regdesk::CLxReg key;
        key.type = 1;
        key.addrFrom = key.addrTo = part.address;
        key.is32Bit = wide;
        regdesk::CLxDBReg reader;
        std::vector<regdesk::CLxReg> found;
        ASSERT_TRUE(reader.Load(Folder(c) + (wide ? "32BitDB.bin" : "DB.bin"), key, found));
        // A plain key at a part's address must find exactly one register. That register's group is
        // name1, and its field called name2 must hold the part's value and register bits.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].ipName, field.name1);
        const auto holder =
            std::ranges::find(found[0].fields, field.name2, &regdesk::CLxField::name);
        ASSERT_NE(holder, found[0].fields.end());
        EXPECT_EQ(holder->combineLow, part.valueLow);
        EXPECT_EQ(holder->combineHigh, part.valueHigh);
        EXPECT_EQ(holder->bitLow, part.regBitLow);
        EXPECT_EQ(holder->bitHigh, part.regBitHigh);
      }
    }
  }
}

}  // namespace
}  // namespace vorlik::datagen
