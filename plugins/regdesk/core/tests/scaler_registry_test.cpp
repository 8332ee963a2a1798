/*
 * Checks how ScalerRegistry loads built-in controller descriptions from embedded resources: a text
 * description of type READALLDATA and, for wide controllers, a 32-bit page table of type
 * READALLDATA_32BIT, found by ID and then kept under the scaler name for Find until Clear. Each
 * test builds its registry over resources that point at namespace-scope strings, and Load runs
 * LoadById with its own scripted prompt, so the messages it returns belong to that call alone. The
 * cases cover a good load, missing, empty, mistyped and damaged resources, a second description
 * under a name already taken, and the shape of the built-in table.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugins/regdesk/core/description/builtin_scalers.h"
#include "plugins/regdesk/core/description/scaler_description.h"
#include "plugins/regdesk/core/description/scaler_registry.h"
#include "plugins/regdesk/core/tests/fixture_bytes.h"
#include "tools/datagen/writers.h"

namespace vorlik::regdesk {
namespace {

using platform::EmbeddedResource;

// One page of two registers; the other texts are made from it by replacement.
const std::string kText42 =
    "[ScalerInfor]\r\nScalerID=42\r\nScalerName=TLD2542\r\nScalerFileVersion=0\r\nIcType=2\r\n"
    "[PageInfor]\r\nPageCount=1\r\nPageSelect=159\r\n[PG00]\r\nPG00_Name=SYS\r\n"
    "PG00_Reserved=0\r\nPG00_TypeArry=1,4,\r\nPG00_Start=0\r\nPG00_End=1\r\n";
// Another ID under the same name.
const std::string kText44 = [] {
  std::string text = kText42;
  // The first "=42" is the ScalerID value, since the name TLD2542 holds no "=42", so only the ID
  // changes and the name stays.
  text.replace(text.find("=42"), 3, "=44");
  return text;
}();
const std::string kText55 = [] {
  std::string text = kText42;
  text.replace(text.find("=42"), 3, "=55");
  // 55 gets its own name as well, so it can load beside 42.
  text.replace(text.find("TLD2542"), 7, "TLD3155");
  return text;
}();
const std::string kTable55 = [] {
  datagen::ControllerSource c = testing::Fixture({});
  // Registers from 0 to 0xFC a word apart: 0xFC / 4 + 1 = 64 types.
  c.pages32 = {{0x1000, "VPU0", 0, 0xFC, std::vector<uint32_t>(64, 1)}};
  return datagen::WritePage32Table(c);
}();
// Drops the table's last byte, so the load of 55 must fail on it.
const std::string kDamagedTable = kTable55.substr(0, kTable55.size() - 1);

// A resource only points at its bytes: they must outlive it, so a temporary string is refused.
EmbeddedResource Resource(const char* type, int number, const std::string& data) {
  return {type, number, reinterpret_cast<const unsigned char*>(data.data()), data.size()};
}
EmbeddedResource Resource(const char* type, int number, std::string&& data) = delete;

struct Loaded {
  bool result;
  std::vector<std::string> messages;
};

Loaded Load(ScalerRegistry& registry, int32_t id) {
  // A fresh prompt per call, so the returned messages are this load's only.
  platform::ScriptedPrompt prompt;
  const bool result = registry.LoadById(id, prompt);
  return {result, prompt.MessageTexts()};
}

const std::vector<std::string> kLoadFail = {std::string(kMessageLoadDataFail)};

TEST(ScalerRegistry, LoadsBuiltInsUnderTheirNames) {
  const EmbeddedResource resources[] = {
      Resource("READALLDATA", 1027, kText42),
      Resource("READALLDATA", 1035, kText55),
      Resource("READALLDATA_32BIT", 1040, kTable55),
  };
  ScalerRegistry registry(resources);
  // A good load shows nothing.
  EXPECT_EQ(Load(registry, 42).messages, std::vector<std::string>{});
  EXPECT_TRUE(Load(registry, 55).result);
  const ScalerInfo* plain = registry.Find("TLD2542");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->scalerId, 42);
  EXPECT_EQ(plain->page32Count, 0u);
  EXPECT_EQ(plain->pageSelect, 1);
  const ScalerInfo* wide = registry.Find("TLD3155");
  ASSERT_TRUE(wide);
  // Only the ID loaded with a 32-bit table gets a page count above 0.
  EXPECT_EQ(wide->page32Count, 1u);
  EXPECT_EQ(wide->pages32.at(0x1000).types.size(), 64u);
  registry.Clear();
  // Clear drops the loaded descriptions, so Find returns null.
  EXPECT_FALSE(registry.Find("TLD2542"));
}

TEST(ScalerRegistry, MissingOrDamagedDataIsReported) {
  const std::string empty;
  const std::string withoutId = "ScalerName=X\r\n";
  struct Case {
    const char* name;
    std::vector<EmbeddedResource> resources;
    int32_t id;
    std::vector<std::string> messages;
  };
  // 42 and 55 load from 1027, 1035 and 1040 in the good test, so each case takes away or spoils
  // one of those pieces; 43 has no built-in row at all, as the last test checks.
  const Case cases[] = {
      {"an ID without a built-in description",
       {Resource("READALLDATA", 1027, kText42)},
       43,
       kLoadFail},
      {"a built-in ID whose resource is missing", {}, 42, kLoadFail},
      {"an empty resource", {Resource("READALLDATA", 1027, empty)}, 42, kLoadFail},
      {"a resource of another type", {Resource("READALLDATA_32BIT", 1027, kText42)}, 42, kLoadFail},
      {"a missing 32-bit table", {Resource("READALLDATA", 1035, kText55)}, 55, kLoadFail},
      {"a damaged 32-bit table",
       {Resource("READALLDATA", 1035, kText55), Resource("READALLDATA_32BIT", 1040, kDamagedTable)},
       55,
       kLoadFail},
      // ScalerID 0: no description, and nothing to say.
      {"a text without a scaler ID", {Resource("READALLDATA", 1027, withoutId)}, 42, {}},
  };
  for (const Case& c : cases) {
    // A new registry per case, so nothing loaded by one case can serve another.
    ScalerRegistry registry(c.resources);
    const Loaded loaded = Load(registry, c.id);
    EXPECT_FALSE(loaded.result) << c.name;
    EXPECT_EQ(loaded.messages, c.messages) << c.name;
  }
}

TEST(ScalerRegistry, SecondDescriptionWithTheSameNameIsIgnored) {
  const EmbeddedResource resources[] = {Resource("READALLDATA", 1027, kText42),
                                        Resource("READALLDATA", 1028, kText44)};
  ScalerRegistry registry(resources);
  ASSERT_TRUE(Load(registry, 42).result);
  const Loaded second = Load(registry, 44);
  // 44 carries the name TLD2542, already taken by 42: it is refused with the same-name message,
  // and the first entry is kept.
  EXPECT_FALSE(second.result);
  EXPECT_EQ(second.messages, std::vector<std::string>{std::string(kMessageSameScalerName)});
  EXPECT_EQ(registry.Find("TLD2542")->scalerId, 42);
  // Loading the same ID again is the same duplicate.
  EXPECT_EQ(Load(registry, 42).messages, second.messages);
}

TEST(BuiltInScalers, TableHasTheDescribedRows) {
  ASSERT_EQ(BuiltInScalers().size(), 14u);
  const BuiltInScaler* wide = FindBuiltInScaler(65);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->textResource, 1038);
  EXPECT_EQ(wide->table32Resource, 1043);
  // The row's own count, 574, is what the page-screen tests split into screens of 128 flags.
  EXPECT_EQ(wide->page32Count, 574u);
  EXPECT_EQ(FindBuiltInScaler(73)->table32Resource, 0);
  EXPECT_FALSE(FindBuiltInScaler(43));
}

}  // namespace
}  // namespace vorlik::regdesk
