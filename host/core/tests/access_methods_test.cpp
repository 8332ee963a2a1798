/*
 * Tests ReadAccessMethods against the fake comm library. It checks which reported names are kept,
 * what is selected for a remembered comm identifier, and how a count that changes between calls or
 * entries without a terminator are handled.
 */
#include "host/core/access_methods.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/core/tests/fake_comm_library.h"
#include "platform/core/tests/case_printer.h"

namespace vorlik::host {
namespace {

using platform::testing::PrintTo;
using testing::FakeCommLibrary;

// One table row: the names the fake reports, the remembered comm identifier, the names expected in
// the list, and the expected selected position, with -1 for none.
struct ListCase {
  const char* name;
  std::vector<std::wstring> reported;
  int remembered;
  std::vector<std::string> listed;
  int selected;
};

class AccessMethodListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(AccessMethodListTest, ListsKnownNamesAsReportedAndSelectsTheRememberedOne) {
  const ListCase& c = GetParam();
  FakeCommLibrary::Reset();
  FakeCommLibrary::names = c.reported;
  CLxComm comm;
  FakeCommLibrary::Install(comm);

  AccessMethodList list = ReadAccessMethods(comm, c.remembered);
  EXPECT_EQ(list.names, c.listed);
  EXPECT_EQ(list.selected, c.selected);
}

// Identifier 4 is FTDIUSB and matches "ftdiUSB" at position 1, so matching ignores case while the
// listed text keeps the reported case. In UnknownNamesSkipped, identifier 5 (GFXI2C) selects
// position 0 of the filtered list.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccessMethodListTest,
    ::testing::Values(
        ListCase{
            "AllSevenRememberedFtdi",
            {L"AUX", L"TypeCUSB", L"NorvaneUSB", L"NewNorvaneUSB", L"FTDIUSB", L"UsbHubI2C",
             L"GFXI2C"},
            4,
            {"AUX", "TypeCUSB", "NorvaneUSB", "NewNorvaneUSB", "FTDIUSB", "UsbHubI2C", "GFXI2C"},
            4},
        ListCase{"OtherLetterCaseKeptAsReported", {L"aux", L"ftdiUSB"}, 4, {"aux", "ftdiUSB"}, 1},
        ListCase{"UnknownNamesSkipped", {L"SPI", L"GFXI2C", L"", L"AUX2"}, 5, {"GFXI2C"}, 0},
        ListCase{
            "RememberedTypeNotOfferedSelectsFirst", {L"AUX", L"GFXI2C"}, 4, {"AUX", "GFXI2C"}, 0},
        ListCase{"NothingOffered", {}, 1, {}, -1}, ListCase{"NothingKnown", {L"SPI"}, 1, {}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AccessMethodList, AGrowingCountNeverReadsPastTheBufferOfTheFirstCount) {
  FakeCommLibrary::Reset();
  FakeCommLibrary::names = {L"AUX", L"FTDIUSB"};
  // After the first GetCommCount call the fake reports 50 more names. Only the two names read with
  // the first count may come back.
  FakeCommLibrary::countChangeAfterFirst = 50;
  CLxComm comm;
  FakeCommLibrary::Install(comm);

  EXPECT_THAT(ReadAccessMethods(comm, 1).names, ::testing::ElementsAre("AUX", "FTDIUSB"));
}

TEST(AccessMethodList, AShrinkingCountEndsTheWalkEarly) {
  FakeCommLibrary::Reset();
  FakeCommLibrary::names = {L"AUX", L"FTDIUSB", L"GFXI2C"};
  // Later calls report 3-2 = 1 name, so the walk stops after AUX.
  FakeCommLibrary::countChangeAfterFirst = -2;
  CLxComm comm;
  FakeCommLibrary::Install(comm);

  EXPECT_THAT(ReadAccessMethods(comm, 1).names, ::testing::ElementsAre("AUX"));
}

TEST(AccessMethodList, EntriesWithoutTerminatorAreReadToTheirEndOnly) {
  FakeCommLibrary::Reset();
  // Every slot is filled with L'X' to its full width and has no terminator, so no name is accepted
  // and nothing is selected.
  FakeCommLibrary::unterminatedEntries = true;
  CLxComm comm;
  FakeCommLibrary::Install(comm);

  AccessMethodList list = ReadAccessMethods(comm, 1);
  EXPECT_TRUE(list.names.empty());
  EXPECT_EQ(list.selected, -1);
}

}  // namespace
}  // namespace vorlik::host
