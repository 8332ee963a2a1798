// What BuildController() does, in parts: the fixed blocks every controller has (system
// registers, ports, OSD, USB, mailbox, MDIO, DDR and MCU pages), random register groups on the
// other pages, deliberate faults, combined fields and the 32-bit space.
#pragma once

#include <bitset>
#include <string>
#include <string_view>

#include "tools/datagen/controller_source.h"
#include "tools/datagen/prng.h"
#include "tools/datagen/register_maker.h"

namespace vorlik::datagen {

struct BuiltInRow {
  int32_t scalerId;
  int textResource;
  int table32Resource;
  uint32_t page32Count;
};

class ControllerBuilder {
 public:
  ControllerBuilder(const BuiltInRow& row, std::string_view modelName, uint8_t id0, uint8_t id1);
  ControllerSource Build();

 private:
  // Register groups: the same name always gives the same group.
  size_t Group(std::string_view name, std::string_view title, std::string_view tag,
               bool wide = false);
  bool Free(uint32_t address) const { return !claimed_.test(address); }
  // Gives `address` its code and makes its page a used one.
  void Claim(uint32_t address, uint8_t code);
  // Places a plain register of one or more addresses.
  RegisterSource& Place(uint32_t address, size_t group, RegisterSource reg,
                        uint8_t code = kCodeRegister);
  RegisterSource& AddEntry(RegisterSource reg, size_t group, Access access, uint32_t address,
                           uint32_t index, uint32_t indexTo, uint32_t page = 0);
  std::string RegisterName(size_t group);

  // fixed_blocks.cpp
  void AddSystemRegisters();
  void AddPorts();
  void AddIndexedPort(uint16_t indexAddress, uint16_t length, uint8_t moveLeftBit, uint8_t andMask,
                      size_t group);
  void AddCommandPort(uint16_t commandAddress, uint16_t dataAddress, uint16_t length, size_t group);
  // `spare`, when given, names the indexes of a page that hold no register of their own.
  PortSource& AddPagedPort(uint16_t pageSelect, uint16_t indexAddress, uint16_t dataAddress,
                           int32_t type, std::initializer_list<uint16_t> pageLengths, size_t group,
                           bool (*spare)(uint32_t index) = nullptr);
  void AddOsd();
  void AddUsb();
  void AddMailbox();
  void AddMdioAndDomains();
  void AddDdrAndMcuPages();
  std::vector<uint8_t> RunCodes(uint16_t length, size_t& runs);
  void AddIndexRuns(const std::vector<uint8_t>& codes, size_t group, Access access,
                    uint32_t address, uint32_t indexBase, std::string_view stem);

  // controller_builder.cpp
  void FillPages();
  void AddGroupOnPage(unsigned page, size_t group);
  void NamePages();
  void AddFaults();
  void AddCombinedFields();
  void SortRegisters();

  // wide_space.cpp
  void AddWideSpace();
  void AddWideCombinedField();

  BuiltInRow row_;
  ControllerSource c_;
  Prng rng_;
  std::bitset<0x10000> claimed_;
  std::vector<std::vector<size_t>> pageGroups_;  // groups by page, in placing order
  std::vector<unsigned> nameCounts_;             // registers named so far, by group
};

}  // namespace vorlik::datagen
